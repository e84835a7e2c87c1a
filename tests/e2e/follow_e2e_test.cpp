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
  EXPECT_NE(followed.standardError.find("qtv: " + folder + ": restarted: u01.unf shrank from "), std::string::npos)
      << followed.standardError;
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
  };
  for (const auto& c : usage) {
    const auto result = runQtv(c.arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.standardError.substr(0, c.error.size()), c.error);
  }
}

}  // namespace
}  // namespace qtv
