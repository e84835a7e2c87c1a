/*
 * Drives runInteractive from start to end on a scripted platform. Each test writes a case into a
 * temporary work directory and scripts the file-open box's choices, the typed lines, the dialog
 * attempts and the message-box answers. It then checks the exit status, the console lines, the
 * error text and the failure box, and the files written.
 */
#include "commands/run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "dialog/dialog_template.h"
#include "scripted_run.h"
#include "work_directory_fixture.h"
#include "dialog/run_platform.h"
#include "platform/system_path.h"

namespace qtv {
namespace {

using test::CaseShape;
using test::WorkDirectoryFixture;
using Shown = ScriptedMessageBox::Shown;

// This box appears when the chosen file's folder lacks the files a run needs. Retry leads to
// another browse, and Cancel ends the run with status 0.
const Shown kMissingFilesBox{" Not all the needed files exist in this directory.\n Retry for another Browse.",
                             "QTV Message"};

// Nodes 2 and 3, X displacement and velocity, from 0.2 to 0.3.
DialogScript chooseTwoNodes() {
  // Clicking Z turns off a component that is on by default, so only X is written. The Romanian
  // test, which has no such clicks, writes only z files.
  return {user::ReplaceText{IDC_START_TIME, "0.2"}, user::ReplaceText{IDC_END_TIME, "0.3"},
          user::Click{IDC_VELOCITY},   user::Click{IDC_DOF_X},
          user::Click{IDC_DOF_Z},      user::ToggleItem{IDC_NODES, 3},
          user::ToggleItem{IDC_NODES, 2}, user::PressOk{}};
}

// A nullopt among the chosen files stands for a cancelled box. An empty list of dialog scripts
// leaves the dialog cancelled, as the tests expect.
struct InteractiveRun {
  InteractiveRun(std::vector<std::optional<std::string>> chosenFiles, std::vector<std::string> typedLines,
                 std::vector<DialogScript> attempts, std::vector<MessageBoxAnswer> answers = {})
      : scripted{RecordingConsole(std::move(typedLines)), ScriptedFileOpenBox(std::move(chosenFiles)),
                 ScriptedMessageBox(std::move(answers)), ScriptedDialog(std::move(attempts))} {}

  int run() {
    Platform platform = scripted.platform();
    return runInteractive(platform, errors, [this](std::string_view text) { failureBoxes.emplace_back(text); });
  }

  ScriptedPlatform scripted;
  std::ostringstream errors;
  std::vector<std::string> failureBoxes;  // the texts the run showed in its box for a failure
};

TEST(InteractiveRun, WritesTheHistoryFilesOfTheChosenNodesAndWaitsForAKey) {
  WorkDirectoryFixture work;
  work.writeCase(CaseShape{.nodeCount = 4, .restrainedNodes = {1}});
  InteractiveRun run({work.file("notes.txt")}, {}, {chooseTwoNodes()});

  EXPECT_EQ(run.run(), 0);
  const std::string folder = work.path() + kPathSeparator;
  // Node 1 is restrained. The two toggled items give files for nodes 3 and 4, in node order, each
  // with its x displacement and its x velocity.
  EXPECT_EQ(run.scripted.console.lines,
            (std::vector<std::string>{" No. of Selected Nodes = 2", " Creating Files:", " Node 3:",
                                      " x: " + folder + "3x.dep", " x: " + folder + "3x.vit",
                                      " * Working for node 3 ...", " Node 4:", " x: " + folder + "4x.dep",
                                      " x: " + folder + "4x.vit", " * Working for node 4 ...", " *QTV finished",
                                      "", "Press any key"}));
  EXPECT_EQ(run.scripted.console.keyWaits, 1);
  // Steps 2 and 3; displacement of node 3 in X = 3 + step/4 + 1/64.
  EXPECT_EQ(work.readText("3x.dep"),
            "  0.2000000       3.515625    \r\n"
            "  0.3000000       3.765625    \r\n");
  // Times 0.2 and 0.3 are steps 2 and 3, so the steps lie 0.1 s apart. Every line ends in a
  // carriage return and a line feed.
  EXPECT_EQ(work.readText("4x.vit"),
            "  0.2000000      -4.265625    \r\n"
            "  0.3000000      -4.390625    \r\n");
  EXPECT_TRUE(run.errors.str().empty());
}

TEST(InteractiveRun, FileOpenBoxStartsBesideTheProgramFolderAndRemembersTheLastFile) {
  WorkDirectoryFixture empty;
  WorkDirectoryFixture work;
  work.writeCase(CaseShape{});
  // The first choice lies in an empty folder, so the missing-files box appears. Retry opens the
  // box again with that file preselected, and the second choice passes.
  InteractiveRun run({empty.file("a.txt"), work.file("comdin.dat")}, {}, {}, {MessageBoxAnswer::Retry});

  EXPECT_EQ(run.run(), 0);  // the dialog is cancelled
  EXPECT_EQ(run.scripted.messageBox.shown, std::vector<Shown>{kMissingFilesBox});
  const auto& requests = run.scripted.fileOpenBox.requests;
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].title, "Select Any File in the Work Directory");
  EXPECT_EQ(requests[0].filterDescription, "All files");
  EXPECT_EQ(requests[0].filterPattern, "*");
  EXPECT_EQ(requests[0].fileName, "");
  EXPECT_EQ(requests[1].fileName, empty.file("a.txt"));
  const std::string current = std::filesystem::current_path().string();
  // The expected folder is the current directory minus its last three characters, with "work"
  // appended.
  EXPECT_EQ(requests[0].initialFolder, current.substr(0, current.size() - 3) + "work");
  EXPECT_EQ(run.scripted.dialog.openCount(), 1);
  EXPECT_TRUE(run.scripted.console.lines.empty());
}

TEST(InteractiveRun, TypedFolderAfterACancelledBox) {
  WorkDirectoryFixture work;
  work.writeCase(CaseShape{});
  // Both boxes are cancelled, so the folder is typed. The missing folder draws the error line and
  // a second prompt, and the blanks after the second path are dropped before the directory check.
  InteractiveRun run({std::nullopt, std::nullopt}, {work.path() + "/missing", work.path() + "   "}, {});

  EXPECT_EQ(run.run(), 0);
  EXPECT_EQ(run.scripted.console.prompts,
            (std::vector<std::string>{" Input Working Directory:", " Input Working Directory:"}));
  EXPECT_EQ(run.scripted.console.lines, std::vector<std::string>{" Directory doesn't exist"});
  EXPECT_EQ(run.scripted.dialog.openCount(), 1);
}

TEST(InteractiveRun, EndsAtOnceOnCancel) {
  WorkDirectoryFixture empty;
  WorkDirectoryFixture work;
  work.writeCase(CaseShape{});
  // Three ways to cancel are tried: the missing-files box, the dialog's Cancel, and OK with no
  // node chosen, whose box gets the Cancel answer.
  const struct {
    const char* what;
    std::string chosenFile;
    std::vector<DialogScript> attempts;
  } cases[] = {
      {"missing files box", empty.file("x"), {}},
      {"dialog", work.file("x"), {{user::ToggleItem{IDC_NODES, 1}, user::PressCancel{}}}},
      {"no node box", work.file("x"), {{user::PressOk{}}}},
  };
  for (const auto& c : cases) {
    InteractiveRun run({c.chosenFile}, {}, c.attempts, {MessageBoxAnswer::Cancel});
    EXPECT_EQ(run.run(), 0) << c.what;
    EXPECT_TRUE(run.scripted.console.lines.empty()) << c.what;
    EXPECT_EQ(run.scripted.console.keyWaits, 0) << c.what;
    EXPECT_TRUE(run.failureBoxes.empty()) << c.what;  // an end the user chose is no failure
    // Only the three case files remain in the directory, so no history file was begun.
    EXPECT_EQ(work.entries(), (std::vector<std::string>{"comdin.dat", "u01.unf", "u2.unf"})) << c.what;
  }
}

TEST(InteractiveRun, EndOfInputAtTheFolderPromptIsAnError) {
  InteractiveRun run({std::nullopt}, {}, {});
  EXPECT_EQ(run.run(), 1);
  // The box is cancelled and there is no line to read, so the FatalError becomes status 1 and one
  // line prefixed with "qtv: ".
  EXPECT_EQ(run.errors.str(), "qtv: standard input: the input ended while the work directory was asked for\n");
}

TEST(InteractiveRun, MissingAccelerationFileStopsAfterTheDialog) {
  WorkDirectoryFixture work;
  work.writeCase(CaseShape{});
  std::filesystem::remove(work.file("u2.unf"));
  // The node-count check skips a results file it cannot open, so u01.unf alone lets the run reach
  // the dialog. The missing u2.unf surfaces only after production has written its two opening
  // lines.
  InteractiveRun run({work.file("x")}, {}, {{user::ToggleItem{IDC_NODES, 1}, user::PressOk{}}});

  EXPECT_EQ(run.run(), 1);
  EXPECT_EQ(run.scripted.console.lines,
            (std::vector<std::string>{" No. of Selected Nodes = 1", " Creating Files:"}));
  const std::string line = "qtv: " + work.file("u2.unf") + ": cannot open: No such file or directory";
  EXPECT_EQ(run.errors.str(), line + "\n");
  EXPECT_EQ(run.failureBoxes, std::vector<std::string>{line});  // the line, without its end
  EXPECT_FALSE(work.exists("1z.dep"));
}

TEST(InteractiveRun, RomanianRunWithCorrections) {
  WorkDirectoryFixture work;
  work.writeCase(CaseShape{.nodeCount = 2, .language = "Romana"});
  // The start of -2 and the end of 12.5 fall outside 0 .. TT, so both are corrected, with notices,
  // before the Romanian node lines are written. The closing lines stay in English.
  InteractiveRun run({work.file("x")}, {},
                     {{user::ReplaceText{IDC_START_TIME, "-2"}, user::ReplaceText{IDC_END_TIME, "12.5"},
                       user::ToggleItem{IDC_NODES, 2}, user::PressOk{}}});

  EXPECT_EQ(run.run(), 0);
  EXPECT_EQ(run.scripted.console.lines,
            (std::vector<std::string>{" * tStart can not be <0.", "  It has been set: tStart = 0.0 (Minimum Time).",
                                      " * tEnd = 1.250E+01 can not be > TT =    5.000000E-01(Response Time).",
                                      " It has been set: tEnd = 5.000E-01 (TT).", " Nr. nodurilor selectate = 1",
                                      " Creez Fisierele:", " Nodul 2:", " z: " + work.file("2z.dep"),
                                      " * Lucrez pentru nodul 2 ...", " *QTV finished", "", "Press any key"}));
  // Steps 0 to 5 of the window 0 .. TT.
  const std::string history = work.readText("2z.dep");
  EXPECT_EQ(std::count(history.begin(), history.end(), '\n'), 6);
}

TEST(InteractiveRun, DialogThatCannotBeOpened) {
  WorkDirectoryFixture work;
  work.writeCase(CaseShape{});
  // The dialog fails to open, and the run writes an error line to the console. It still ends with
  // status 0 and waits for no key.
  ScriptedPlatform scripted{RecordingConsole(), ScriptedFileOpenBox({work.file("x")}), ScriptedMessageBox(),
                            ScriptedDialog({}, /*openFails=*/true)};
  Platform platform = scripted.platform();
  std::ostringstream errors;

  EXPECT_EQ(runInteractive(platform, errors), 0);
  EXPECT_EQ(scripted.console.lines, std::vector<std::string>{"Error: Dialog not opened"});
  EXPECT_EQ(scripted.console.keyWaits, 0);
}

}  // namespace
}  // namespace qtv
