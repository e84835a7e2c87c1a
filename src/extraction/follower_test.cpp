#include "extraction/follower.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <random>

#include "extraction/node_sink.h"
#include "input/results_files.h"
#include "input/work_directory.h"
#include "memory_file_system.h"
#include "platform/forwarding_file_system.h"
#include "platform/program_end.h"
#include "platform/system_path.h"
#include "work_directory_fixture.h"

namespace qtv {
namespace {

// Forwards every call to a file system in memory and, once armed, changes the folder as a
// solver would just before the follower next asks for the status of u01.unf: after it looked
// at comdin.dat, before it reads the results.
class ChangingFileSystem final : public ForwardingFileSystem {
 public:
  explicit ChangingFileSystem(MemoryFileSystem& target) : ForwardingFileSystem(target) {}
  std::function<void()> beforeResultsLook;
  // Once `opensToPass` opens of u01.unf have passed, at the next.
  std::function<void()> atResultsOpen;
  int opensToPass = 0;

  // Called before every call, while set.
  std::function<void()> beforeCall;

  bool exists(const std::string& path) override { return before(), target_.exists(path); }
  bool isDirectory(const std::string& path) override { return before(), target_.isDirectory(path); }
  FileError readSmallFile(const std::string& path, std::size_t limit, std::string& contents) override {
    return before(), target_.readSmallFile(path, limit, contents);
  }
  FileError status(const std::string& path, FileStatus& status) override {
    before();
    if (path.ends_with(kPathSeparator + std::string("u01.unf")) && beforeResultsLook) std::exchange(beforeResultsLook, nullptr)();
    return target_.status(path, status);
  }
  FileError openForReading(const std::string& path, std::unique_ptr<ReadableFile>& file) override {
    before();
    if (path.ends_with(kPathSeparator + std::string("u01.unf")) && atResultsOpen && --opensToPass < 0) std::exchange(atResultsOpen, nullptr)();
    return target_.openForReading(path, file);
  }

 private:
  void before() {
    if (beforeCall) beforeCall();
  }
};

// The displacements node 2 was handed, by step.
struct StepLog final : NodeSink {
  void takeStep(const NodeStep& step) override { words.push_back(step.displacement(0)); }
  std::vector<float> words;
};

// Two models a solver may write into the folder: 3 nodes, and 4 nodes; 6 steps each.
test::CaseShape model(std::int32_t nodes) {
  test::CaseShape shape;
  shape.nodeCount = nodes;
  return shape;
}

// Every word of node k at step s in run `run` of a model: run * 100 + k + s / 4.
float word(int run, std::int32_t node, std::int64_t step) {
  return static_cast<float>(run * 100 + node) + static_cast<float>(step) / 4;
}
std::string steps(const test::CaseShape& shape, int run, std::int64_t from, std::int64_t to,
                  std::uint64_t recordLength = 0) {
  const std::uint64_t words = (recordLength ? recordLength : displacementRecordLength(shape.dofPerNode)) / 4;
  std::string bytes;
  for (std::int64_t s = from; s < to; ++s) {
    for (std::int32_t k = 1; k <= shape.nodeCount; ++k) {
      const float value = word(run, k, s);
      for (std::uint64_t w = 0; w < words; ++w) bytes.append(reinterpret_cast<const char*>(&value), 4);
    }
  }
  return bytes;
}
std::string accelerations(const test::CaseShape& shape, int run, std::int64_t from, std::int64_t to) {
  return steps(shape, run, from, to, accelerationRecordLength(shape.dofPerNode));
}
std::vector<float> wordsOf(int run, std::int64_t count) {
  std::vector<float> words;
  for (std::int64_t s = 0; s < count; ++s) words.push_back(word(run, 2, s));
  return words;
}

class FollowerTest : public testing::Test {
 public:
  FollowerTest() { memory.addDirectory(kFolder); }

  // Node 2's displacement in x over the whole analysis; refused on a model without node 2.
  Follower follower(std::optional<double> stall = std::nullopt) {
    const ChoiceFor check = [this](const AnalysisDescription& description) {
      ++checks;
      if (description.nodeCount < wantedNode) throw UsageError("--nodes: no node " + std::to_string(wantedNode));
      RunParameters parameters;
      parameters.selectedCount = 1;
      parameters.selectedNodes = {wantedNode};
      parameters.tEnd = description.TT;
      parameters.stepFrequency = 1;
      parameters.wantDisplacement = true;
      parameters.wantAcceleration = wantAcceleration;
      parameters.wantDirection[0] = true;
      return parameters;
    };
    const SinksOfRun sinks = [this](const AnalysisDescription&, const RunParameters&, const ExtractionPlan& plan) {
      logs.emplace_back();
      return std::vector<ChosenNode>{{plan.nodes.front(), &logs.back()}};
    };
    return Follower(files, kFolder, check, sinks, [this] { return now; }, stall);
  }
  void writeDescription(const test::CaseShape& shape) { memory.addFile(path("comdin.dat"), test::comdinText(shape)); }
  void writeResults(const test::CaseShape& shape, int run, std::int64_t count) {
    memory.addFile(path("u01.unf"), steps(shape, run, 0, count));
  }
  void appendResults(const test::CaseShape& shape, int run, std::int64_t from, std::int64_t to) {
    memory.appendToFile(path("u01.unf"), steps(shape, run, from, to));
  }
  // Looks until the run is complete (the files settled), at most `looks` times; the restarts said.
  FollowLook lookToTheEnd(Follower& following, std::vector<std::string>& said, int looks = 6) {
    FollowLook look;
    for (int i = 0; i < looks && look.state != FollowLook::State::Complete; ++i) {
      look = following.look();
      if (!look.restart.empty()) said.push_back(look.restart);
      now += 1;
    }
    return look;
  }
  static std::string path(const std::string& name) { return workDirectoryFile(kFolder, name); }

  static constexpr const char* kFolder = "/run";
  MemoryFileSystem memory;
  ChangingFileSystem files{memory};
  double now = 0;
  int checks = 0;
  std::int32_t wantedNode = 2;
  bool wantAcceleration = false;
  std::deque<StepLog> logs;  // of each run begun
  test::CaseShape three = model(3), four = model(4);
};

TEST_F(FollowerTest, WaitsForTheFolderAndADescriptionThatReadsWholeAndStaysTheSame) {
  memory.removeFolder(kFolder);
  Follower following = follower();
  EXPECT_EQ(following.look().waitingFor, "the folder");
  memory.addDirectory(kFolder);
  EXPECT_EQ(following.look().waitingFor, "comdin.dat");
  const std::string text = test::comdinText(three);
  memory.addFile(path("comdin.dat"), text.substr(0, text.size() / 2));
  EXPECT_FALSE(following.look().running);
  memory.rewriteFile(path("comdin.dat"), text);
  EXPECT_EQ(following.look().waitingFor, "comdin.dat to stay the same");
  EXPECT_EQ(following.look().waitingFor, "u01.unf");
  now = 2;  // the results come late
  writeResults(three, 1, 2);
  const FollowLook look = following.look();
  EXPECT_TRUE(look.running);
  EXPECT_EQ(look.status.stepsHeld, 2);
  EXPECT_EQ(checks, 1);
  appendResults(three, 1, 2, 6);
  std::vector<std::string> said;
  EXPECT_EQ(lookToTheEnd(following, said).state, FollowLook::State::Complete);
  EXPECT_EQ(said, std::vector<std::string>{});
  EXPECT_EQ(logs.back().words, wordsOf(1, 6));
}

TEST_F(FollowerTest, TheSameContentUnderANewTimeOrFileChangesNothing) {
  writeDescription(three);
  writeResults(three, 1, 2);
  Follower following = follower();
  following.look();
  EXPECT_EQ(following.look().status.stepsHeld, 2);
  // Written again in place, then a copy renamed over it, as cp, rsync and editors do.
  memory.rewriteFile(path("comdin.dat"), test::comdinText(three));
  appendResults(three, 1, 2, 4);
  EXPECT_EQ(following.look().status.stepsHeld, 4);
  memory.addFile(path("comdin.new"), test::comdinText(three));
  ASSERT_EQ(memory.rename(path("comdin.new"), path("comdin.dat")), 0);
  appendResults(three, 1, 4, 6);
  std::vector<std::string> said;
  EXPECT_EQ(lookToTheEnd(following, said).state, FollowLook::State::Complete);
  EXPECT_EQ(said, std::vector<std::string>{});
  EXPECT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs.back().words, wordsOf(1, 6));
  EXPECT_EQ(checks, 1);
}

// A solver started again on another model, its description and results changing between the
// follower's look at comdin.dat and its read of the results, in either order: the new steps
// are never used with the old description, the restart is said once, and the run completes
// with the new model's words.
TEST_F(FollowerTest, AModelSwapIsNeverReadWithTheOldDescription) {
  struct Case {
    const char* name;
    std::function<void(FollowerTest&)> first, second;  // between two looks, then within the next
  };
  const auto swapDescription = [](FollowerTest& t) { t.writeDescription(t.four); };
  const auto restartResults = [](FollowerTest& t) {
    t.memory.rewriteFile(t.path("u01.unf"), steps(t.four, 2, 0, 3));  // past the old size at once
  };
  const Case cases[] = {
      {"description, then results", swapDescription, restartResults},
      {"results, then description", restartResults, swapDescription},
      {"both within one look", [](FollowerTest&) {}, [=](FollowerTest& t) { swapDescription(t), restartResults(t); }},
      {"both between two looks", [=](FollowerTest& t) { swapDescription(t), restartResults(t); }, [](FollowerTest&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    logs.clear();
    writeDescription(three);
    writeResults(three, 1, 2);
    Follower following = follower();
    following.look();
    EXPECT_EQ(following.look().status.stepsHeld, 2);
    c.first(*this);
    std::vector<std::string> said;
    FollowLook look = following.look();
    if (!look.restart.empty()) said.push_back(look.restart);
    files.beforeResultsLook = [&] { c.second(*this); };
    look = following.look();
    if (!look.restart.empty()) said.push_back(look.restart);
    appendResults(four, 2, 3, 6);
    EXPECT_EQ(lookToTheEnd(following, said, 8).state, FollowLook::State::Complete);
    EXPECT_EQ(said.size(), 1u) << testing::PrintToString(said);
    EXPECT_EQ(following.description().nodeCount, 4);
    EXPECT_EQ(logs.back().words, wordsOf(2, 6));
  }
}

// The follow starts on a finished run; another model's description arrives while the first
// look reads the results, its results some looks later. The files found were the old model's:
// they count for nothing until cut back, and the restart is said once.
TEST_F(FollowerTest, AModelSwapWhileTheFirstRunIsReadLeavesTheFilesFoundToTheOldModel) {
  writeDescription(three);
  writeResults(three, 1, 6);
  Follower following = follower();
  following.look();  // comdin.dat seen once
  files.beforeResultsLook = [this] { writeDescription(four); };
  std::vector<std::string> said;
  for (int i = 0; i < 3; ++i) {
    const FollowLook look = following.look();
    if (!look.restart.empty()) said.push_back(look.restart);
    EXPECT_NE(look.state, FollowLook::State::Complete);
  }
  EXPECT_EQ(logs.size(), 2u);
  EXPECT_TRUE(logs.back().words.empty()) << "the old model's steps were read with the new description";
  memory.rewriteFile(path("u01.unf"), steps(four, 2, 0, 6));
  EXPECT_EQ(lookToTheEnd(following, said).state, FollowLook::State::Complete);
  EXPECT_EQ(said, std::vector<std::string>{"comdin.dat changed"});
  EXPECT_EQ(following.description().nodeCount, 4);
  EXPECT_EQ(logs.back().words, wordsOf(2, 6));
}

TEST_F(FollowerTest, ResultsCutBackBeginTheRunAgainOnce) {
  struct Case {
    const char* name;
    std::function<void(FollowerTest&)> cut;
    std::string said;
  };
  const Case cases[] = {
      {"truncated", [](FollowerTest& t) { t.memory.resizeFile(t.path("u01.unf"), 0); }, "u01.unf shrank from 1152 to 0 bytes"},
      {"truncated and written past its old size between two looks",
       [](FollowerTest& t) { t.memory.rewriteFile(t.path("u01.unf"), steps(t.three, 2, 0, 5)); },
       "u01.unf was written again from its start"},
      {"renamed over", [](FollowerTest& t) {
         t.memory.addFile(t.path("u01.new"), steps(t.three, 2, 0, 1));
         ASSERT_EQ(t.memory.rename(t.path("u01.new"), t.path("u01.unf")), 0);
       }, "u01.unf was replaced"},
      {"deleted and created again", [](FollowerTest& t) { t.writeResults(t.three, 2, 0); }, "u01.unf was replaced"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    logs.clear();
    writeDescription(three);
    writeResults(three, 1, 4);
    Follower following = follower();
    following.look();
    EXPECT_EQ(following.look().status.stepsHeld, 4);
    c.cut(*this);
    std::vector<std::string> said;
    FollowLook look = following.look();
    if (!look.restart.empty()) said.push_back(look.restart);
    writeResults(three, 2, 6);
    EXPECT_EQ(lookToTheEnd(following, said).state, FollowLook::State::Complete);
    EXPECT_EQ(said, std::vector<std::string>{c.said});
    EXPECT_EQ(logs.back().words, wordsOf(2, 6));
    EXPECT_EQ(checks, 1) << "the same description is not checked again";
    checks = 0;
  }
}

// Cut after the follower looked at the results, before it read them: the read finds the file
// shorter than the look did, and the run begins again instead of failing.
TEST_F(FollowerTest, ResultsCutBetweenTheLookAndTheReadBeginTheRunAgain) {
  writeDescription(three);
  writeResults(three, 1, 4);
  Follower following = follower();
  following.look();
  files.opensToPass = 1;  // the look reads the bytes it keeps of the last step
  files.atResultsOpen = [this] { memory.rewriteFile(path("u01.unf"), steps(three, 2, 0, 1)); };
  FollowLook look = following.look();
  EXPECT_EQ(look.restart, "u01.unf shrank from 1152 to 288 bytes");
  EXPECT_FALSE(look.running);
  appendResults(three, 2, 1, 6);
  std::vector<std::string> said;
  EXPECT_EQ(lookToTheEnd(following, said).state, FollowLook::State::Complete);
  EXPECT_EQ(said, std::vector<std::string>{});
  EXPECT_EQ(logs.back().words, wordsOf(2, 6));
}

TEST_F(FollowerTest, AFolderGoneAndBackIsWaitedFor) {
  writeDescription(three);
  writeResults(three, 1, 3);
  Follower following = follower();
  following.look();
  EXPECT_EQ(following.look().status.stepsHeld, 3);
  memory.removeFolder(kFolder);
  std::vector<std::string> said;
  for (int i = 0; i < 3; ++i) {
    const FollowLook look = following.look();
    if (!look.restart.empty()) said.push_back(look.restart);
    EXPECT_EQ(look.waitingFor, "the folder");
    now += 10;
  }
  memory.addDirectory(kFolder);
  writeDescription(three);
  writeResults(three, 2, 6);
  EXPECT_EQ(lookToTheEnd(following, said).state, FollowLook::State::Complete);
  // comdin.dat came back the same: the run waited for it, and finds its results replaced.
  EXPECT_EQ(said, std::vector<std::string>{"u01.unf was replaced"});
  EXPECT_EQ(logs.back().words, wordsOf(2, 6));
}

TEST_F(FollowerTest, NothingArrivingForTheStallTimeEndsTheFollow) {
  Follower waiting = follower(5.0);
  EXPECT_EQ(waiting.look().state, FollowLook::State::Waiting);
  now = 5;
  FollowLook look = waiting.look();
  EXPECT_EQ(look.state, FollowLook::State::Stalled);
  EXPECT_TRUE(look.stalled.starts_with("nothing arrived for 5 s, since ")) << look.stalled;
  EXPECT_TRUE(look.stalled.ends_with(" (waiting for comdin.dat)")) << look.stalled;

  writeDescription(three);
  writeResults(three, 1, 2);
  now = 10;
  Follower growing = follower(5.0);
  growing.look();
  now = 11;
  EXPECT_EQ(growing.look().state, FollowLook::State::Growing);
  appendResults(three, 1, 2, 3);
  now = 15;
  EXPECT_EQ(growing.look().state, FollowLook::State::Growing);  // arrived at 15
  now = 19.5;
  EXPECT_EQ(growing.look().state, FollowLook::State::Growing);
  now = 20;
  look = growing.look();
  EXPECT_EQ(look.state, FollowLook::State::Stalled);
  EXPECT_TRUE(look.stalled.ends_with(" (step 3 of 6)")) << look.stalled;
}

TEST_F(FollowerTest, AChoiceThatNoLongerFitsEndsTheFollowWithItsRefusal) {
  wantedNode = 4;
  writeDescription(three);
  writeResults(three, 1, 2);
  Follower refused = follower();
  refused.look();
  EXPECT_THROW(refused.look(), UsageError);  // the command line was wrong from the start

  writeDescription(four);
  writeResults(four, 1, 2);
  Follower following = follower();
  following.look();
  EXPECT_TRUE(following.look().running);
  writeDescription(three);
  following.look();
  try {
    following.look();
    ADD_FAILURE() << "the swap to a model without node 4 was taken";
  } catch (const FatalError& error) {
    EXPECT_STREQ(error.what(), "--nodes: no node 4");
  }
}

// The follow begins on another model's description while a results file still holds the
// earlier model's bytes, and sees that file cut only once the other already holds the new run's
// steps: those steps are the new run's, whether the run goes on or was complete by then.
TEST_F(FollowerTest, AFileCutBeforeTheRunBeganHoldsTheNewRunsSteps) {
  struct Case {
    const char* name;
    // The rest of the new run, after the follow began on it; `look` has the follower look.
    std::function<void(FollowerTest&, const std::function<FollowLook()>& look)> rest;
    std::string said;
  };
  const Case cases[] = {
      {"the run goes on",
       [](FollowerTest& t, const std::function<FollowLook()>& look) {
         t.memory.rewriteFile(t.path("u2.unf"), accelerations(t.four, 2, 0, 1));
         look();
         for (std::int64_t s = 1; s < 6; ++s) {
           t.memory.appendToFile(t.path("u01.unf"), steps(t.four, 2, s, s + 1));
           t.memory.appendToFile(t.path("u2.unf"), accelerations(t.four, 2, s, s + 1));
           EXPECT_EQ(look().status.stepsHeld, s + 1) << "the steps are held as they arrive";
         }
       },
       "u2.unf shrank from 576 to 192 bytes"},
      {"the run complete before the cut is seen",
       [](FollowerTest& t, const std::function<FollowLook()>&) {
         t.memory.rewriteFile(t.path("u2.unf"), accelerations(t.four, 2, 0, 6));
         t.memory.appendToFile(t.path("u01.unf"), steps(t.four, 2, 1, 6));
       },
       "u2.unf was written again from its start"},
  };
  wantAcceleration = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    logs.clear();
    writeDescription(four);
    memory.addFile(path("u01.unf"), steps(four, 2, 0, 1));
    memory.addFile(path("u2.unf"), accelerations(three, 1, 0, 4));
    Follower following = follower();
    std::vector<std::string> said;
    FollowLook last;
    const std::function<FollowLook()> look = [&] {
      last = following.look();
      if (!last.restart.empty()) said.push_back(last.restart);
      now += 0.5;
      return last;
    };
    look();
    look();  // the run begun on the files as found
    c.rest(*this, look);
    for (int i = 0; i < 10 && last.state != FollowLook::State::Complete; ++i) look();
    EXPECT_EQ(last.state, FollowLook::State::Complete);
    EXPECT_EQ(said, std::vector<std::string>{c.said});
    EXPECT_EQ(logs.back().words, wordsOf(2, 6));
  }
}

// A solver writing another model over the one the follow began on (comdin.dat written again in
// place, the results cut, then step after step), each of its writes made just before one of the
// follower's calls chosen at random: whatever the follower saw in between, it ends with the new
// model's steps, having said the restart at most once.
TEST_F(FollowerTest, AModelWrittenOverTheFilesEndsWithItsStepsWhereverTheLooksFall) {
  wantAcceleration = true;
  for (std::uint32_t seed = 0; seed < 1000; ++seed) {
    SCOPED_TRACE(seed);
    logs.clear();
    writeDescription(three);
    memory.addFile(path("u01.unf"), steps(three, 1, 0, 4));
    memory.addFile(path("u2.unf"), accelerations(three, 1, 0, 4));
    std::deque<std::function<void()>> solver;
    const std::string text = test::comdinText(four);
    for (const std::string& written : {std::string(), text.substr(0, text.size() / 2), text}) {
      solver.push_back([this, written] { memory.rewriteFile(path("comdin.dat"), written); });
    }
    solver.push_back([this] { memory.resizeFile(path("u01.unf"), 0); });
    solver.push_back([this] { memory.resizeFile(path("u2.unf"), 0); });
    for (std::int64_t s = 0; s < 6; ++s) {
      solver.push_back([this, s] { memory.appendToFile(path("u01.unf"), steps(four, 2, s, s + 1)); });
      solver.push_back([this, s] { memory.appendToFile(path("u2.unf"), accelerations(four, 2, s, s + 1)); });
    }
    std::mt19937 random(seed);
    files.beforeCall = [&] {
      if (random() % 4 != 0) return;
      for (auto writes = random() % 8 + 1; writes > 0 && !solver.empty(); --writes) {
        solver.front()();
        solver.pop_front();
      }
    };
    Follower following = follower();
    std::vector<std::string> said;
    FollowLook look;
    for (int i = 0; i < 200 && look.state != FollowLook::State::Complete; ++i) {
      look = following.look();
      if (!look.restart.empty()) said.push_back(look.restart);
      now += 0.25;
    }
    files.beforeCall = nullptr;
    ASSERT_EQ(look.state, FollowLook::State::Complete) << look.waitingFor << ", step " << look.status.stepsHeld;
    EXPECT_LE(said.size(), 1u) << testing::PrintToString(said);
    EXPECT_EQ(following.description().nodeCount, 4);
    EXPECT_EQ(logs.back().words, wordsOf(2, 6));
  }
}

}  // namespace
}  // namespace qtv
