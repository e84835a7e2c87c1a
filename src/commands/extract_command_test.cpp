/*
 * Tests `qtv extract` end to end on work directories written by a fixture: the history files each
 * node, quantity and direction choice produces, the strict reading of number texts, the choices
 * that become usage errors or a status-2 refusal before any file is touched, the console lines
 * with --out and --quiet, and a results file failing mid-read. Each case builds an Extract holding
 * the options, a machine file system, a recording console and an error stream, and inspects them
 * after runExtract returns or throws.
 */
#include "commands/extract_command.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <regex>
#include <sstream>

#include "outputs/history_files.h"
#include "faulty_file_system.h"
#include "machine_file_system.h"
#include "platform/program_end.h"
#include "scripted_platform.h"
#include "scripted_run.h"
#include "work_directory_fixture.h"
#include "platform/system_path.h"

namespace qtv {
namespace {

using test::CaseShape;
using test::WorkDirectoryFixture;

// Bundles one run's options with the file system, console and error stream runExtract writes to;
// run(FileSystem&) lets a faulty wrapper stand in for the plain file system.
struct Extract {
  explicit Extract(ExtractOptions given) : options(std::move(given)) {}
  int run() { return run(files); }
  int run(FileSystem& fileSystem) { return runExtract(options, console, fileSystem, errors); }
  ExtractOptions options;
  test::MachineFileSystem files;
  RecordingConsole console;
  std::ostringstream errors;
};

// Node 1 restrained: the list offers nodes 2 to 5.
CaseShape fiveNodes(std::int32_t dofPerNode = 3) {
  // dofPerNode sets which directions exist: 1 gives x only, 2 gives x and y, 3 all three, as the
  // direction tests check.
  return CaseShape{.nodeCount = 5, .dofPerNode = dofPerNode, .restrainedNodes = {1}};
}

// Each case gives nodes, quantities and directions as typed, and the sorted list of files that
// must appear.
TEST(ExtractCommand, OptionsActAsTheUserInTheDialog) {
  WorkDirectoryFixture work;
  work.writeCase(fiveNodes());
  const struct {
    std::string nodes;
    std::optional<std::string> quantities, directions;
    std::vector<std::string> files;
  } cases[] = {
      {"2", std::nullopt, std::nullopt, {"2z.dep"}},
      {"3-4", "a,p", "x,y", {"3x.acc", "3x.faz", "3y.acc", "3y.faz", "4x.acc", "4x.faz", "4y.acc", "4y.faz"}},
      {"5,2", "velocity", "z", {"2z.vit", "5z.vit"}},
      {"1-3", "v", "z", {"2z.vit", "3z.vit"}},  // node 1 is restrained: the range takes 2 and 3
      {"all", "d", "x", {"2x.dep", "3x.dep", "4x.dep", "5x.dep"}},
  };
  // Old history files are removed first, so each case's list shows only what this run wrote.
  for (const auto& c : cases) {
    for (const auto& name : work.historyFiles()) std::filesystem::remove(work.file(name));
    // The fields follow ExtractOptions: folder, nodes, start, end, every, quantities, directions;
    // the rest keep their defaults.
    Extract extract({work.path(), c.nodes, std::nullopt, std::nullopt, std::nullopt, c.quantities, c.directions});
    EXPECT_EQ(extract.run(), 0) << c.nodes;
    EXPECT_EQ(work.historyFiles(), c.files) << c.nodes;
    // Every successful run ends with the finished line on the console.
    EXPECT_EQ(extract.console.lines.back(), " *QTV finished");
  }
}

// Without --directions the dialog's default: the last direction the model has.
TEST(ExtractCommand, TheDefaultDirectionIsTheLastOneTheModelHas) {
  const struct {
    std::int32_t dofPerNode;
    std::string file;
  } cases[] = {{1, "2x.dep"}, {2, "2y.dep"}, {3, "2z.dep"}};
  for (const auto& c : cases) {
    WorkDirectoryFixture work;
    work.writeCase(fiveNodes(c.dofPerNode));
    Extract extract({work.path(), "2", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    EXPECT_EQ(extract.run(), 0) << c.dofPerNode;
    EXPECT_EQ(work.historyFiles(), std::vector<std::string>{c.file}) << c.dofPerNode;
    // Six fixed-length lines, the count each full run of this case writes, as the later tests also
    // find.
    EXPECT_EQ(work.readText(c.file).size(), 6 * HistoryFile::kLineLength) << c.dofPerNode;
  }
}

TEST(ExtractCommand, TimeWindowAndStepFrequencyAreTypedIntoTheForm) {
  WorkDirectoryFixture work;
  work.writeCase(fiveNodes());
  // Start 0.1, an end written with a D exponent, every second step, displacement along x for node
  // 2.
  Extract extract({work.path(), "2", "0.1", "1d-1", "2", "d", "x"});
  EXPECT_EQ(extract.run(), 0);
  // End Time reads as 0.1 (the dialog's D exponent): step 1 only, step 3 lies beyond it.
  EXPECT_EQ(work.readText("2x.dep"), "  0.1000000       2.265625    \r\n");
}

TEST(ExtractCommand, CorrectionsAreReportedOnTheConsole) {
  WorkDirectoryFixture work;
  work.writeCase(fiveNodes());
  // A negative start and an end past the response time are corrected, not refused, so the run
  // still succeeds.
  Extract extract({work.path(), "2", "-1", "99", std::nullopt, std::nullopt, std::nullopt});
  EXPECT_EQ(extract.run(), 0);
  // Only the first five lines: each correction takes two lines, then the node count; the per-node
  // lines follow.
  EXPECT_EQ(std::vector<std::string>(extract.console.lines.begin(), extract.console.lines.begin() + 5),
            (std::vector<std::string>{" * tStart can not be <0.", "  It has been set: tStart = 0.0 (Minimum Time).",
                                      " * tEnd = 9.900E+01 can not be > TT =    5.000000E-01(Response Time).",
                                      " It has been set: tEnd = 5.000E-01 (TT).", " No. of Selected Nodes = 1"}));
}

// A start at the response time and a zero frequency are message-box refusals: the text goes to
// errors after the option, and the run ends with ProgramEnd 2.
TEST(ExtractCommand, ChoicesTheDialogRefusesEndWithStatusTwoAndNoFile) {
  WorkDirectoryFixture work;
  work.writeCase(fiveNodes());
  const struct {
    std::optional<std::string> start, every;
    std::string message;
  } cases[] = {
      {"0.5", std::nullopt, "qtv: --start: tStart must be less than TT (End Time)!\n"},
      {std::nullopt, "0", "qtv: --every: Step Frequency must be a positive integer!\n"},
  };
  for (const auto& c : cases) {
    Extract extract({work.path(), "2", c.start, std::nullopt, c.every, std::nullopt, std::nullopt});
    try {
      extract.run();
      ADD_FAILURE() << c.message;
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.status, 2);
    }
    EXPECT_EQ(extract.errors.str(), c.message);
    // Refused before any notice or file, so the console stays empty and no history file exists.
    EXPECT_TRUE(extract.console.lines.empty());
    EXPECT_TRUE(work.historyFiles().empty());
  }
}

// The choices are validated before the results files are checked, and only a file the run reads
// must hold the records: a model whose nodes are all restrained is refused for its empty
// selection, whatever its results hold; a run of accelerations alone never needs a record of
// u01.unf.
// A number option takes only a text that is, as a whole, a number of its kind: the dialog's
// box would read "2,5" as 2.5, "abc" as 0 and "2.5s" as 2.5 without a word.
TEST(ExtractCommand, NumberOptionsTakeWholeNumbersOfTheirKindOnly) {
  WorkDirectoryFixture work;
  work.writeCase(fiveNodes());
  const std::string oldText = "old line\r\n";
  // Each case starts from an old 2z.dep: an accepted text must replace it, a refused one must
  // leave it. Accepted forms include a leading blank, a D exponent, a plus sign, a bare decimal
  // point and leading zeros; --every refuses even "2.0" and "1e1".
  const struct {
    std::optional<std::string> start, end, every;
    std::string message;  // empty: accepted
  } cases[] = {
      {"0.1", "0.4", "2", ""},
      {" 1e-1", "4D-1", "+1", ""},
      {".1", "0.40", "007", ""},
      {"abc", {}, {}, "--start: 'abc' is not a number"},
      {"2,5", {}, {}, "--start: '2,5' is not a number"},
      {"0.2s", {}, {}, "--start: '0.2s' is not a number"},
      {"", {}, {}, "--start: '' is not a number"},
      {{}, "abc", {}, "--end: 'abc' is not a number"},
      {{}, "0,4", {}, "--end: '0,4' is not a number"},
      {{}, "1e", {}, "--end: '1e' is not a number"},
      {{}, "inf", {}, "--end: 'inf' is not a number"},
      {{}, {}, "2.5", "--every: '2.5' is not a whole number"},
      {{}, {}, "2.0", "--every: '2.0' is not a whole number"},
      {{}, {}, "1e1", "--every: '1e1' is not a whole number"},
      {{}, {}, "two", "--every: 'two' is not a whole number"},
      {"\x1b[2J", {}, {}, "--start: '\\x1b[2J' is not a number"},  // the user's text escaped
  };
  for (const auto& c : cases) {
    work.writeText("2z.dep", oldText);
    Extract extract({work.path(), "2", c.start, c.end, c.every, std::nullopt, std::nullopt});
    if (c.message.empty()) {
      EXPECT_EQ(extract.run(), 0) << c.start.value_or("") << c.end.value_or("") << c.every.value_or("");
      // Only a change is checked, since the lines depend on the window.
      EXPECT_NE(work.readText("2z.dep"), oldText);
      continue;
    }
    try {
      extract.run();
      ADD_FAILURE() << c.message;
    } catch (const UsageError& error) {
      // The message names the option and echoes the text in quotes, escaped where it holds
      // terminal control bytes.
      EXPECT_EQ(std::string(error.what()), c.message);
    }
    EXPECT_TRUE(extract.console.lines.empty()) << c.message;
    EXPECT_EQ(work.readText("2z.dep"), oldText) << c.message;
  }
}

// A window that holds no step is refused before any file is touched: an old history file keeps
// its lines, and no new one appears.
TEST(ExtractCommand, AWindowWithoutAStepIsRefusedBeforeAnyFileIsTouched) {
  WorkDirectoryFixture work;
  work.writeCase(fiveNodes());
  const std::string oldText = "old line\r\n";
  const struct {
    std::string start, end;
    std::string message;
  } cases[] = {
      {"0.3", "0.2", "--start, --end: the window from 0.3 to 0.2 holds no step"},
      {"0.35", "0.29", "--start, --end: the window from 0.35 to 0.29 holds no step"},
      {"0.25", "-1", "--start, --end: the window from 0.25 to -1 holds no step"},
  };
  // The node list "2,3" would write two files, so only the old 2z.dep may remain afterwards.
  for (const auto& c : cases) {
    work.writeText("2z.dep", oldText);
    Extract extract({work.path(), "2,3", c.start, c.end, std::nullopt, std::nullopt, std::nullopt});
    try {
      extract.run();
      ADD_FAILURE() << c.message;
    } catch (const UsageError& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
    EXPECT_EQ(work.readText("2z.dep"), oldText);
    EXPECT_EQ(work.historyFiles(), std::vector<std::string>{"2z.dep"});
  }
  // The window of one step, at its edge, still holds it.
  Extract oneStep({work.path(), "2", "0.3", "0.3", std::nullopt, std::nullopt, std::nullopt});
  EXPECT_EQ(oneStep.run(), 0);
  // One line of the fixed length: the single step the window holds.
  EXPECT_EQ(work.readText("2z.dep").size(), HistoryFile::kLineLength);
}

TEST(ExtractCommand, ChoicesComeBeforeTheResultsAndOnlyWhatIsReadIsChecked) {
  WorkDirectoryFixture allRestrained;
  // storedSteps 0 leaves no results, yet the empty selection is what gets reported, so the choice
  // is checked first.
  allRestrained.writeCase(CaseShape{.restrainedNodes = {1, 2, 3}, .storedSteps = 0});
  Extract refused({allRestrained.path(), "all", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
  try {
    refused.run();
    ADD_FAILURE() << "an empty selection was taken";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 2);
  }
  EXPECT_EQ(refused.errors.str(), "qtv: --nodes: No Node has been selected\n");

  WorkDirectoryFixture emptyU01;
  emptyU01.writeCase(fiveNodes());
  // With u01.unf emptied, an acceleration-only run must still write all its lines.
  emptyU01.truncate("u01.unf", 0);
  Extract accelerations({emptyU01.path(), "2", std::nullopt, std::nullopt, std::nullopt, "a", "x"});
  EXPECT_EQ(accelerations.run(), 0);
  EXPECT_EQ(emptyU01.historyFiles(), std::vector<std::string>{"2x.acc"});
  const std::string history = emptyU01.readText("2x.acc");
  // Six lines, the full count for this case, despite the empty u01.unf.
  EXPECT_EQ(std::count(history.begin(), history.end(), '\n'), 6);
}

TEST(ExtractCommand, UsageErrorsNameWhatIsWrong) {
  WorkDirectoryFixture work;
  work.writeCase(fiveNodes(2));
  WorkDirectoryFixture oneDof;
  oneDof.writeCase(fiveNodes(1));
  WorkDirectoryFixture empty;
  // Each case names the option, echoes the typed text where there is one and gives the reason; the
  // empty folder is refused before any option is looked at.
  const struct {
    std::string folder, nodes;
    std::optional<std::string> quantities, directions;
    std::string message;
  } cases[] = {
      {work.path(), "1", {}, {}, "--nodes: node 1 is not offered by the node list"},
      {work.path(), "1-1", {}, {}, "--nodes: '1-1': the node list offers no node in this range"},
      {work.path(), "2,x", {}, {}, "--nodes: 'x': not a node number"},
      {work.path(), "4-2", {}, {}, "--nodes: '4-2': the range runs backwards"},
      {work.path(), "-3", {}, {}, "--nodes: '-3': a node number must be positive"},
      {work.path(), "1-10000000", {}, {}, "--nodes: '1-10000000': the last node is 5"},
      {work.path(), "2", "d,speed", {}, "--quantities: unknown name 'speed' in 'd,speed'"},
      {work.path(), "2", {}, "x,z", "--directions: z needs three degrees of freedom per node; this model has 2"},
      {oneDof.path(), "2", {}, "x,Y", "--directions: y needs two degrees of freedom per node; this model has 1"},
      {oneDof.path(), "2", {}, "z", "--directions: z needs three degrees of freedom per node; this model has 1"},
      // What the user typed is echoed with the bytes a terminal would act on escaped.
      {work.path(), "\x1b[31m", {}, {}, "--nodes: '\\x1b[31m': not a node number"},
      {work.path(), "2,\x1b]0;X\a", {}, {}, "--nodes: '\\x1b]0;X\\x07': not a node number"},
      {empty.path(), "2", {}, {}, empty.path() + ": not a work directory: comdin.dat and u01.unf are needed"},
  };
  for (const auto& c : cases) {
    Extract extract({c.folder, c.nodes, std::nullopt, std::nullopt, std::nullopt, c.quantities, c.directions});
    try {
      extract.run();
      ADD_FAILURE() << c.message;
    } catch (const UsageError& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
    // No case may leave a history file in either fixture.
    EXPECT_TRUE(work.historyFiles().empty());
    EXPECT_TRUE(oneDof.historyFiles().empty());
  }
}

// --out writes the files into another folder and the console names them there; --quiet leaves
// out the lines of each node and file; the summary line ends every run on standard error.
TEST(ExtractCommand, OutQuietAndTheSummaryLine) {
  WorkDirectoryFixture work;
  work.writeCase(fiveNodes());
  WorkDirectoryFixture out;
  // 4 files of 6 lines of 32 bytes: 24 lines and 768 bytes; the seconds match any value with two
  // decimals.
  const std::regex summary("qtv extract: 4 files written, 24 lines, 768 bytes, [0-9]+\\.[0-9][0-9] s\n");
  // Run twice: only the per-node lines differ, while the files and the summary stay the same.
  for (const bool quiet : {false, true}) {
    Extract extract({work.path(), "2-3", std::nullopt, std::nullopt, std::nullopt, "d,a", "x"});
    extract.options.out = out.path();
    extract.options.quiet = quiet;

    EXPECT_EQ(extract.run(), 0);

    // Console lines name each file by the --out folder plus the platform separator.
    const std::string folder = out.path() + kPathSeparator;
    const std::vector<std::string> nodeLines{
        " Node 2:", " x: " + folder + "2x.dep", " x: " + folder + "2x.acc", " * Working for node 2 ...",
        " Node 3:", " x: " + folder + "3x.dep", " x: " + folder + "3x.acc", " * Working for node 3 ..."};
    std::vector<std::string> expected{" No. of Selected Nodes = 2", " Creating Files:"};
    if (!quiet) expected.insert(expected.end(), nodeLines.begin(), nodeLines.end());
    expected.push_back(" *QTV finished");
    EXPECT_EQ(extract.console.lines, expected);
    EXPECT_EQ(out.entries(), (std::vector<std::string>{"2x.acc", "2x.dep", "3x.acc", "3x.dep"}));
    // Nothing is written into the work folder itself when --out is given.
    EXPECT_TRUE(work.historyFiles().empty());
    EXPECT_EQ(out.readText("3x.dep").size(), 6u * 32u);
    EXPECT_TRUE(std::regex_match(extract.errors.str(), summary)) << extract.errors.str();
  }

  Extract notAFolder({work.path(), "2", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
  // A file, not a folder: the work folder is valid, so the --out check is what refuses it.
  notAFolder.options.out = work.file("u01.unf");
  try {
    notAFolder.run();
    ADD_FAILURE() << "--out accepted a file";
  } catch (const UsageError& error) {
    EXPECT_EQ(std::string(error.what()), "--out: '" + work.file("u01.unf") + "' is not a folder");
  }
}

// The analysis is run again while the extraction reads its results: u01.unf ends early (or a
// read fails). One error naming the file, no old history file lost, no temporary file left.
TEST(ExtractCommand, AResultsFileThatChangesDuringTheRunIsAnErrorNamingIt) {
  const struct {
    FileError error;
    std::string message;  // after the path
  } cases[] = {
      {kShortRead, ": the file ends at byte "},
      {EIO, ": cannot read: " + std::string(std::strerror(EIO))},
  };
  // One case is a read that ends early, the other a read error; both must end in the same way.
  for (const auto& c : cases) {
    WorkDirectoryFixture work;
    work.writeCase(fiveNodes());
    for (const char* name : {"2x.dep", "3y.vit", "5x.acc"}) work.writeText(name, "old\r\n");
    Extract extract({work.path(), "2-5", std::nullopt, std::nullopt, std::nullopt, "d,v,a", "x,y"});
    // Three quantities times two directions make 6 files per node, so a budget of 6 opens one node
    // at a time.
    extract.options.budget.openFiles = 6;     // one node a group
    // 480 is five node records of 96 bytes, one step of u01.unf per read.
    extract.options.budget.blockBytes = 480;  // one step a read
    FaultyFileSystem faulty(extract.files);
    // The failure lands 8 bytes into 96-byte record 3·5 + 1, counting five node records a step.
    faulty.failReadAt(work.file("u01.unf"), (3 * 5 + 1) * 96 + 8, c.error);  // node 2 at step 3

    std::string message;
    try {
      extract.run(faulty);
    } catch (const FatalError& error) {
      message = error.what();
    }
    // Only the prefix is compared: the short-read text goes on with a byte offset not fixed here.
    EXPECT_EQ(message.substr(0, work.file("u01.unf").size() + c.message.size()), work.file("u01.unf") + c.message);
    // The old files keep their text whether their node lies at the failure or after it.
    for (const char* name : {"2x.dep", "3y.vit", "5x.acc"}) EXPECT_EQ(work.readText(name), "old\r\n") << name;
    // The folder holds only the three old files: no new or temporary file remains.
    EXPECT_EQ(work.historyFiles(), (std::vector<std::string>{"2x.dep", "3y.vit", "5x.acc"}));
  }
}

}  // namespace
}  // namespace qtv
