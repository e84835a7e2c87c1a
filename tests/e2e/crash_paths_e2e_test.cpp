// The built qtv where a run meets what stops it: a FIFO for a results file, the file-size
// limit, an address-space limit, an interrupt.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/temporary_name.h"
#include "process.h"
#include "work_directory_fixture.h"

extern char** environ;

namespace qtv {
namespace {

using test::CaseShape;
using test::runProgram;
using test::TemporaryDirectory;
using test::WorkDirectoryFixture;

// qtv under a shell, with `limit` (a ulimit command) set first and a time limit that turns a
// hang into status 124.
test::ProcessResult qtvLimited(const std::string& limit, const std::string& arguments) {
  return runProgram({"/bin/sh", "-c", limit + " && exec timeout 20 " QTV_PROGRAM " " + arguments});
}

std::size_t lineCount(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

bool anyTemporary(const WorkDirectoryFixture& work) {
  for (const auto& name : work.entries()) {
    if (name.find(".tmp") != std::string::npos) return true;
  }
  return false;
}

TEST(CrashPathsEndToEnd, AFifoForAResultsFileIsRefusedAtOnce) {
  WorkDirectoryFixture work;
  work.writeCase(CaseShape{});
  std::filesystem::remove(work.file("u2.unf"));
  ASSERT_EQ(::mkfifo(work.file("u2.unf").c_str(), 0600), 0);
  const auto result = qtvLimited("true", "extract " + work.path() + " --nodes 2 --quantities a");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.standardError, "qtv: " + work.file("u2.unf") + ": cannot open: not a regular file\n");
}

TEST(CrashPathsEndToEnd, TheFileSizeLimitIsAnErrorNamingTheFileNotAKill) {
  WorkDirectoryFixture work;
  work.writeCase(CaseShape{.nodeCount = 2, .dofPerNode = 1, .DT = "0.01", .TT = "3.99",
                           .stepCount = 400, .storedSteps = 400});
  work.writeText("1x.dep", "old 1\r\n");
  // 8 blocks of 512 bytes: 4 KiB, less than the 400 lines of 32 bytes of one file.
  const auto result = qtvLimited("ulimit -f 8", "extract " + work.path() + " --nodes 1 --directions x");
  EXPECT_EQ(result.status, 1) << result.standardError;
  EXPECT_EQ(result.standardError, "qtv: " + work.file("1x.dep") + ": cannot write: File too large\n");
  EXPECT_EQ(work.readText("1x.dep"), "old 1\r\n");
  EXPECT_FALSE(anyTemporary(work));
}

// Counts in a description cost memory only where the files back them.
TEST(CrashPathsEndToEnd, HugeNodeCountsEndWithOneLineWithinTheMemoryLimit) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than the limits allow";
#endif
  WorkDirectoryFixture work;
  work.writeCase(CaseShape{});
  const struct {
    const char* limit;
    const char* description;
    const char* command;
    std::string message;
  } cases[] = {
      {"ulimit -v 2097152", "2000000000 0 0 0 3 0 0 0\n", "info",
       "comdin.dat:1: the file ends before group 4 is complete"},
      {"ulimit -v 614400", "10000000 0 0 0 3 0 0 0\n0 0.1 0.5 0 0 0 0\n0 0 0 6\n0 0 0 0 0\n9*0\n75*0\n75*0\n10*0\n\n\n\n\n\n\nE\n",
       "extract", "comdin.dat: offers 10000000 nodes, but " + work.file("u01.unf") +
                      " holds only 18 records (one per node and step)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    work.writeText("comdin.dat", c.description);
    const std::string arguments = std::string(c.command) + " " + work.path() +
                                  (std::string(c.command) == "extract" ? " --nodes all" : "");
    const auto result = qtvLimited(c.limit, arguments);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.standardError, "qtv: " + work.path() + "/" + c.message + "\n");
    EXPECT_EQ(lineCount(result.standardError), 1u);
  }
}

// An interrupt in the middle of a run: the node in progress leaves no temporary file, every
// node's files are all new or all old, and the status tells the signal.
TEST(CrashPathsEndToEnd, AnInterruptLeavesNoTemporaryAndNoHalfReplacedNode) {
  constexpr int kNodes = 300;
  WorkDirectoryFixture work;
  work.writeCase(CaseShape{.nodeCount = kNodes, .dofPerNode = 3, .DT = "0.01", .TT = "19.99",
                           .stepCount = 2000, .storedSteps = 2000});
  const char* const kinds[] = {"x.dep", "x.vit", "y.dep", "y.vit"};
  for (int node = 1; node <= kNodes; ++node) {
    for (const char* kind : kinds) work.writeText(std::to_string(node) + kind, "old\r\n");
  }
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    const std::string program = QTV_PROGRAM;
    std::vector<std::string> arguments{program, "extract", work.path(), "--nodes", "all",
                                       "--quantities", "d,v", "--directions", "x,y"};
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Waits until the run is busy with the files (a node's temporary files exist), then stops it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!anyTemporary(work) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::kill(child, signal);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before the signal: " << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_FALSE(anyTemporary(work));
    int newNodes = 0;
    for (int node = 1; node <= kNodes; ++node) {
      int old = 0;
      for (const char* kind : kinds) old += work.readText(std::to_string(node) + kind) == "old\r\n";
      EXPECT_TRUE(old == 0 || old == 4) << "node " << node << " has " << old << " old files";
      newNodes += old == 0;
    }
    EXPECT_LT(newNodes, kNodes);
  }
}

// Under a low limit of open files, a run of many nodes holds fewer nodes' files open at once
// and writes the same files as without the limit, for history files and CSV files alike.
TEST(CrashPathsEndToEnd, ALowOpenFileLimitGroupsFewerNodesAPass) {
  WorkDirectoryFixture work;
  work.writeCase(CaseShape{.nodeCount = 300, .dofPerNode = 3, .DT = "0.1", .TT = "0.5"});
  // Every group's files are made durable together, which takes its time: a few cases only.
  const struct {
    std::string format;
    int limit;
    std::string quantities;
    std::size_t files;
  } cases[] = {{"history", 64, "d,v,a", 2700}, {"history", 32, "d,a", 1800}, {"csv", 20, "d,v,a", 300}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format + " under ulimit -n " + std::to_string(c.limit));
    const std::string run = "extract " + work.path() + " --nodes all -d x,y,z --quiet -q " + c.quantities + " --format " + c.format;
    TemporaryDirectory unlimited, out;
    const auto expected = qtvLimited("true", run + " --out " + unlimited.path());
    ASSERT_EQ(expected.status, 0) << expected.standardError;
    const auto names = unlimited.entries();
    ASSERT_EQ(names.size(), c.files);
    const auto result = qtvLimited("ulimit -n " + std::to_string(c.limit), run + " --out " + out.path());
    ASSERT_EQ(result.status, 0) << result.standardError;
    ASSERT_EQ(out.entries(), names);
    for (const auto& name : names) {
      ASSERT_EQ(test::readTextFile(out.file(name)), test::readTextFile(unlimited.file(name))) << name;
    }
  }
}

// A reader of the console lines that goes away ends the run as an interrupt does: no temporary
// stays, every node's files are all new or all old, and the status is SIGPIPE's.
TEST(CrashPathsEndToEnd, AClosedPipeLeavesNoTemporaryAndNoHalfReplacedNode) {
  constexpr int kNodes = 300;
  WorkDirectoryFixture work;
  work.writeCase(CaseShape{.nodeCount = kNodes, .dofPerNode = 3, .DT = "0.01", .TT = "19.99",
                           .stepCount = 2000, .storedSteps = 2000});
  const char* const kinds[] = {"x.dep", "x.vit", "y.dep", "y.vit"};
  for (int node = 1; node <= kNodes; ++node) {
    for (const char* kind : kinds) work.writeText(std::to_string(node) + kind, "old\r\n");
  }
  TemporaryDirectory elsewhere;
  const std::string status = elsewhere.file("status");
  const auto result = runProgram({"/bin/sh", "-c",
                                  "(timeout 20 " QTV_PROGRAM " extract " + work.path() +
                                      " --nodes all -q d,v -d x,y; echo $? >" + status + ") | head -1"});
  EXPECT_EQ(result.standardOutput, " No. of Selected Nodes = 300\n");
  EXPECT_EQ(test::readTextFile(status), "141\n") << result.standardError;
  EXPECT_FALSE(anyTemporary(work));
  int newNodes = 0;
  for (int node = 1; node <= kNodes; ++node) {
    int old = 0;
    for (const char* kind : kinds) old += work.readText(std::to_string(node) + kind) == "old\r\n";
    EXPECT_TRUE(old == 0 || old == 4) << "node " << node << " has " << old << " old files";
    newNodes += old == 0;
  }
  EXPECT_LT(newNodes, kNodes);
}

// A temporary a killed run left is removed by the next run that writes beside it, when its
// process is gone and was of this host; another host's, a live process's and a file that is
// not ours stay.
TEST(CrashPathsEndToEnd, ARunRemovesTheStaleTemporariesOfDeadProcessesOfThisHost) {
  WorkDirectoryFixture work;
  work.writeCase(CaseShape{});
  char hostName[256] = {};
  ASSERT_EQ(::gethostname(hostName, sizeof hostName - 1), 0);
  const std::string host = hostName;
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  auto temporary = [](const std::string& target, const std::string& owner, std::uint64_t processId) {
    return target + temporaryInfix(TemporaryOwner{owner, processId}) + "a1B2c3.tmp";
  };
  const auto goneId = static_cast<std::uint64_t>(gone);
  const std::string stale = temporary("1x.dep", host, goneId);
  const std::string staleOfAnotherNode = temporary("3z.acc", host, goneId);
  const std::string otherHost = temporary("1x.dep", "another-machine", goneId);
  const std::string live = temporary("1x.dep", host, static_cast<std::uint64_t>(::getpid()));
  for (const std::string& name : {stale, staleOfAnotherNode, otherHost, live, std::string("notes.tmp")}) {
    work.writeText(name, "left\r\n");
  }
  const auto result = qtvLimited("true", "extract " + work.path() + " --nodes 2 -q d -d x --quiet");
  ASSERT_EQ(result.status, 0) << result.standardError;
  std::vector<std::string> kept{"2x.dep", live, "notes.tmp", otherHost};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(work.historyFiles(), kept);
}

}  // namespace
}  // namespace qtv
