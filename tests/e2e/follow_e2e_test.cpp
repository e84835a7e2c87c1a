// qtv peaks --follow on work directories that qtv-makecase writes over time, as a solver does.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "run_qtv.h"
#include "work_directory_fixture.h"

namespace qtv {
namespace {

using test::runQtv;

// qtv-makecase writing a case of 6 nodes, 2 dof and `duration` seconds into `folder` at 100
// steps per second, with the given options more, on a thread of its own.
std::thread solver(const std::string& folder, const std::string& duration, std::vector<std::string> more) {
  std::vector<std::string> arguments{QTV_MAKECASE, folder, "--nodes", "6", "--dof", "2", "--duration", duration,
                                     "--follow-rate", "100"};
  arguments.insert(arguments.end(), more.begin(), more.end());
  return std::thread([arguments] { test::runProgram(arguments); });
}

std::size_t countOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Writes cut within records, a pause and a restart that truncates the files: the figures at
// the end are those of the complete files, and the restart is said once.
TEST(FollowE2e, EndsWithTheFiguresOfTheCompleteFiles) {
  test::TemporaryDirectory scratch;
  const std::string folder = scratch.file("run");
  std::thread writer = solver(folder, "1.5", {"--chunk", "333", "--pause-at", "40:1.2", "--restart-at", "90"});
  // Nothing yet, or only comdin.dat: the follow waits for it.
  while (!std::filesystem::exists(folder + "/comdin.dat")) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const auto followed = runQtv({"peaks", "--follow", folder, "--nodes", "2,6", "--quantities", "d,a",
                                "--directions", "x,y", "--stall", "8"});
  writer.join();
  const auto whole = runQtv({"peaks", folder, "--nodes", "2,6", "--quantities", "d,a", "--directions", "x,y"});
  EXPECT_EQ(followed.status, 0) << followed.standardError;
  EXPECT_EQ(followed.standardOutput, whole.standardOutput);
  EXPECT_EQ(countOf(followed.standardError, "restarted: "), 1u) << followed.standardError;
  // The restart truncates u01.unf, then u2.unf: the follow names the one it finds shrunk first.
  const std::string said = "qtv: " + folder + ": restarted: ";
  EXPECT_TRUE(followed.standardError.find(said + "u01.unf shrank from ") != std::string::npos ||
              followed.standardError.find(said + "u2.unf shrank from ") != std::string::npos)
      << followed.standardError;
}

// What a solver or a person does to the folder while the follow watches it (qtv-makecase
// --event at step 60 of 81, written at 100 steps a second, after a pause of a second), and what
// the follow must end with: the figures of the completed files, by status 0, a restart said at
// most once, and never another model's numbers. The cases run side by side.
TEST(FollowE2e, EveryChangeToTheFolderEndsWithTheFiguresOfTheCompletedFiles) {
  struct Case {
    const char* name;
    std::vector<std::string> solver;  // options of qtv-makecase
    std::size_t restarts;
    bool folderLater = false;  // the folder is made by the solver
    test::TemporaryDirectory scratch{};
    test::ProcessResult followed{};
  } cases[] = {
      {"touch", {"--event", "60:touch"}, 0},
      {"same content written again", {"--event", "60:rewrite-description"}, 0},
      {"same content renamed over", {"--event", "60:rename-description-over"}, 0},
      {"swap, description first", {"--event", "60:swap-description-first"}, 1},
      {"swap, results first", {"--event", "60:swap-results-first"}, 1},
      {"swap in place", {"--event", "60:swap-in-place"}, 1},
      {"truncated and regrown at once", {"--event", "60:regrow"}, 1},
      {"results renamed over", {"--event", "60:replace-results"}, 1},
      {"results deleted and created again", {"--event", "60:recreate"}, 1},
      {"folder removed and brought back", {"--event", "60:remove-folder"}, 1},
      {"late results", {"--pause-at", "0:1.5"}, 0},
      {"folder not there yet", {"--pause-at", "0:0.5"}, 0, true},
  };
  const std::vector<std::string> selection{"--nodes", "2-9", "-q", "d,a", "-d", "x,z", "--json"};
  const auto folderOf = [](const Case& c) { return c.scratch.file("run"); };
  std::vector<std::thread> runs;
  for (Case& c : cases) {
    runs.emplace_back([&c, &selection, &folderOf] {
      const std::string folder = folderOf(c);
      std::vector<std::string> follow{"peaks", "--follow", folder, "--stall", "5"};
      follow.insert(follow.end(), selection.begin(), selection.end());
      std::vector<std::string> solver{QTV_MAKECASE, folder, "--nodes", "12", "--dof", "3", "--duration", "0.8",
                                      "--follow-rate", "100"};
      solver.insert(solver.end(), c.solver.begin(), c.solver.end());
      if (c.solver.front() == "--event") solver.insert(solver.end(), {"--pause-at", "60:1"});
      // The follow is under way before the solver starts: a loaded machine may take most of a
      // second to start a program.
      if (!c.folderLater) std::filesystem::create_directory(folder);
      std::thread watcher([&c, follow] { c.followed = runQtv(follow); });
      std::this_thread::sleep_for(std::chrono::milliseconds(700));
      test::runProgram(solver);
      watcher.join();
    });
  }
  for (std::thread& run : runs) run.join();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> peaks{"peaks", folderOf(c)};
    peaks.insert(peaks.end(), selection.begin(), selection.end());
    const auto whole = runQtv(peaks);
    ASSERT_EQ(whole.status, 0) << whole.standardError;
    EXPECT_EQ(c.followed.status, 0) << c.followed.standardError;
    EXPECT_EQ(c.followed.standardOutput, whole.standardOutput);
    // On a machine loaded enough to start the follow after the event, there was nothing to
    // restart; a restart is never said twice, nor where the content stayed the same.
    EXPECT_LE(countOf(c.followed.standardError, ": restarted: "), c.restarts) << c.followed.standardError;
  }
}

// A record the solver cut and never completed: the follow ends stalled, at the last whole step.
TEST(FollowE2e, ARecordCutAndNeverCompletedStalls) {
  test::TemporaryDirectory scratch;
  const std::string folder = scratch.file("run");
  std::thread writer = solver(folder, "0.5", {"--event", "20:cut-record"});
  while (!std::filesystem::exists(folder + "/comdin.dat")) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const auto followed = runQtv({"peaks", "--follow", folder, "--nodes", "2", "--stall", "1"});
  writer.join();
  EXPECT_EQ(followed.status, 1);
  EXPECT_EQ(followed.standardOutput, "");
  EXPECT_EQ(followed.standardError.rfind("qtv: " + folder + ": stalled: nothing arrived for 1 s, since ", 0), 0u)
      << followed.standardError;
  EXPECT_NE(followed.standardError.find(" (step 20 of 51)\n"), std::string::npos) << followed.standardError;
}

TEST(FollowE2e, ALimitEndsTheFollowNamingTheHistory) {
  test::TemporaryDirectory scratch;
  const std::string folder = scratch.file("run");
  std::thread writer = solver(folder, "2", {});
  while (!std::filesystem::exists(folder + "/comdin.dat")) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const auto followed =
      runQtv({"peaks", "--follow", folder, "--nodes", "6", "--quantities", "a", "--limit", "a=3", "--stall", "8"});
  writer.join();
  EXPECT_EQ(followed.status, 3);
  EXPECT_EQ(followed.standardOutput, "");
  EXPECT_EQ(followed.standardError.rfind("qtv: " + folder + ": limit exceeded: node 6 acceleration ", 0), 0u)
      << followed.standardError;
  EXPECT_NE(followed.standardError.find(" s (limit 3)\n"), std::string::npos) << followed.standardError;
}

TEST(FollowE2e, StallAndUsageErrors) {
  test::WorkDirectoryFixture work;
  test::CaseShape shape;
  shape.storedSteps = 3;  // of 6: the solver stopped
  work.writeCase(shape);
  const auto stalled = runQtv({"peaks", "--follow", work.path(), "--nodes", "2", "--stall", "1"});
  EXPECT_EQ(stalled.status, 1);
  EXPECT_EQ(stalled.standardError.rfind("qtv: " + work.path() + ": stalled: nothing arrived for 1 s, since ", 0), 0u)
      << stalled.standardError;
  EXPECT_NE(stalled.standardError.find(" (step 3 of 6)\n"), std::string::npos) << stalled.standardError;

  const struct {
    std::vector<std::string> arguments;
    std::string error;
  } usage[] = {
      {{"peaks", "--follow", work.path(), work.path(), "--nodes", "2"},
       "qtv: --follow: one work directory at a time (2 given)\n"},
      {{"peaks", "--follow", work.path(), "--nodes", "2", "--limit", "a=0"}, "qtv: --limit: '0' is not a positive number\n"},
      {{"peaks", "--follow", work.path(), "--nodes", "2", "--limit", "q=1"},
       "qtv: --limit: 'q=1' is not d=, v= or a= with a bound\n"},
      {{"peaks", "--follow", work.path(), "--nodes", "2", "--quantities", "d", "--limit", "a=1"},
       "qtv: --limit: acceleration is not among the chosen quantities\n"},
      {{"peaks", "--follow", work.path(), "--nodes", "2", "--stall", "nan"},
       "qtv: --stall: 'nan' is not a number of seconds above 0\n"},
      {{"peaks", "--follow", work.path(), "--nodes", "2", "--stall", "-1"},
       "qtv: --stall: '-1' is not a number of seconds above 0\n"},
      {{"peaks", "--follow", work.path(), "--nodes", "2", "--stall", "1e999"},
       "qtv: --stall: '1e999' is not a number of seconds above 0\n"},
      {{"peaks", "--follow", work.path(), "--nodes", "2", "--stall", "0"},
       "qtv: --stall: '0' is not a number of seconds above 0\n"},
      {{"peaks", "--follow", work.path(), "--nodes", "99"}, "qtv: --nodes: "},
  };
  for (const auto& c : usage) {
    const auto result = runQtv(c.arguments);
    EXPECT_EQ(result.status, 2) << result.standardError;
    EXPECT_EQ(result.standardError.substr(0, c.error.size()), c.error);
  }
}

}  // namespace
}  // namespace qtv
