#include "extraction/extraction_pass.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "memory_file_system.h"
#include "temporary_directory.h"

namespace qtv {
namespace {

using test::fatalMessage;

// Word w of node k at step s, exact in single precision and different for every (k, s, w);
// u2.unf holds the negatives.
float word(std::int32_t node, std::int64_t step, std::size_t w) {
  return static_cast<float>(node * 65536 + step * 8 + static_cast<std::int64_t>(w));
}

// A results file in memory that records every read; it can shrink after a number of reads or
// fail them, as a file rewritten or damaged during the run would.
class RecordingFile : public ReadableFile {
 public:
  RecordingFile(std::int32_t nodeCount, std::int64_t steps, std::size_t wordsPerRecord, float sign) {
    for (std::int64_t s = 0; s < steps; ++s) {
      for (std::int32_t k = 1; k <= nodeCount; ++k) {
        for (std::size_t w = 0; w < wordsPerRecord; ++w) {
          const float value = sign * word(k, s, w);
          bytes_.append(reinterpret_cast<const char*>(&value), sizeof value);
        }
      }
    }
    size_ = bytes_.size();
  }
  std::uint64_t size() const override { return size_; }
  FileError read(std::uint64_t offset, std::span<char> out, std::size_t& bytesRead) override {
    reads.emplace_back(offset, out.size());
    if (reads.size() > readsBeforeTrouble && trouble != 0) return trouble;
    if (reads.size() > readsBeforeTrouble) bytes_.resize(std::min<std::size_t>(bytes_.size(), shrinkTo));
    bytesRead = offset >= bytes_.size() ? 0 : std::min<std::size_t>(out.size(), bytes_.size() - offset);
    std::memcpy(out.data(), bytes_.data() + offset, bytesRead);
    return 0;
  }
  void adviseSequential(std::uint64_t, std::uint64_t) override {}

  std::vector<std::pair<std::uint64_t, std::uint64_t>> reads;  // offset, length
  std::size_t readsBeforeTrouble = SIZE_MAX;
  std::size_t shrinkTo = SIZE_MAX;
  FileError trouble = 0;

 private:
  std::string bytes_;
  std::uint64_t size_;
};

struct Received {
  std::int32_t node;
  std::int64_t step;
  float time;
  std::vector<float> u01, u2;
  bool operator==(const Received&) const = default;
};

class RecordingSink : public NodeSink {
 public:
  explicit RecordingSink(std::vector<Received>& log) : log_(log) {}
  void takeStep(const NodeStep& step) override {
    log_.push_back({step.node, step.stepIndex, step.stepTime, {step.u01Words.begin(), step.u01Words.end()},
                    {step.u2Words.begin(), step.u2Words.end()}});
  }

 private:
  std::vector<Received>& log_;
};

struct PassCase {
  const char* name;
  std::int32_t nodeCount, dofPerNode;
  std::int64_t storedSteps;
  float tStart, tEnd, DT;
  std::int32_t stepFrequency;
  std::vector<std::int32_t> nodes;
  std::size_t blockBytes;
  bool readsU01, readsU2;
};

// The steps of the walk as a plain loop.
std::vector<std::int64_t> walkedSteps(const PassCase& c) {
  std::vector<std::int64_t> steps;
  for (auto s = static_cast<std::int64_t>(c.tStart / c.DT); !(static_cast<float>(s) * c.DT > c.tEnd);
       s += c.stepFrequency) {
    steps.push_back(s);
  }
  return steps;
}

class ExtractionPassTest : public ::testing::TestWithParam<PassCase> {};

// Every node's sink gets exactly its words at every visited step, step after step and within
// a step in the order of the nodes; each file is read front to back once, every read begins
// and ends with a visited step's records of the group, and no read is larger than a block
// (or one step's records of the group, when they alone exceed it).
TEST_P(ExtractionPassTest, HandsEveryVisitedStepToEveryNodeAndReadsOnlyThoseSteps) {
  const PassCase& c = GetParam();
  const auto n = static_cast<std::size_t>(c.dofPerNode);
  auto* u01File = new RecordingFile(c.nodeCount, c.storedSteps, 8 * n, 1.0f);
  auto* u2File = new RecordingFile(c.nodeCount, c.storedSteps, 4 * n, -1.0f);
  ResultsFile u01("u01.unf", std::unique_ptr<ReadableFile>(u01File),
                  ResultsLayout::displacementsAndVelocities(c.nodeCount, c.dofPerNode));
  ResultsFile u2("u2.unf", std::unique_ptr<ReadableFile>(u2File), ResultsLayout::accelerations(c.nodeCount, c.dofPerNode));
  const StepWindow window(c.tStart, c.tEnd, c.DT, c.stepFrequency);
  const auto steps = walkedSteps(c);
  const ExtractionPass pass(c.readsU01 ? &u01 : nullptr, c.readsU2 ? &u2 : nullptr, c.dofPerNode, window,
                            static_cast<std::int64_t>(steps.size()), c.blockBytes);

  std::vector<Received> log;
  std::vector<std::unique_ptr<RecordingSink>> sinks;
  std::vector<ChosenNode> chosen;
  for (const auto node : c.nodes) {
    sinks.push_back(std::make_unique<RecordingSink>(log));
    chosen.push_back({node, sinks.back().get()});
  }
  pass.run(chosen, nullptr);

  std::vector<Received> expected;
  for (const auto s : steps) {
    for (const auto node : c.nodes) {
      Received r{node, s, static_cast<float>(s) * c.DT, {}, {}};
      for (std::size_t w = 0; c.readsU01 && w < 2 * n; ++w) r.u01.push_back(word(node, s, w));
      for (std::size_t w = 0; c.readsU2 && w < n; ++w) r.u2.push_back(-word(node, s, w));
      expected.push_back(r);
    }
  }
  EXPECT_EQ(log, expected);

  const auto [low, high] = std::minmax_element(c.nodes.begin(), c.nodes.end());
  std::uint64_t bytesRead = 0;
  for (const auto& [file, recordLength, read] :
       {std::tuple{u01File, 32 * n, c.readsU01}, std::tuple{u2File, 16 * n, c.readsU2}}) {
    if (!read) {
      EXPECT_TRUE(file->reads.empty());
      continue;
    }
    const std::uint64_t stepBytes = static_cast<std::uint64_t>(c.nodeCount) * recordLength;
    const std::uint64_t spanOffset = static_cast<std::uint64_t>(*low - 1) * recordLength;
    const std::uint64_t spanBytes = static_cast<std::uint64_t>(*high - *low + 1) * recordLength;
    auto isVisited = [&](std::uint64_t step) {
      return std::find(steps.begin(), steps.end(), static_cast<std::int64_t>(step)) != steps.end();
    };
    std::uint64_t end = 0;
    for (const auto& [offset, length] : file->reads) {
      SCOPED_TRACE(testing::Message() << "read of " << length << " bytes at " << offset);
      EXPECT_GE(offset, end);  // front to back, once
      EXPECT_LE(length, std::max<std::uint64_t>(c.blockBytes, spanBytes));
      ASSERT_EQ((offset - spanOffset) % stepBytes, 0u);
      EXPECT_TRUE(isVisited((offset - spanOffset) / stepBytes));
      ASSERT_EQ((offset + length - spanOffset - spanBytes) % stepBytes, 0u);
      EXPECT_TRUE(isVisited((offset + length - spanOffset - spanBytes) / stepBytes));
      end = offset + length;
      bytesRead += length;
    }
  }
  EXPECT_EQ(bytesRead, pass.bytesToRead(chosen));
}

INSTANTIATE_TEST_SUITE_P(
    Passes, ExtractionPassTest,
    ::testing::Values(
        // Four nodes, ten steps, one block holds the whole file.
        PassCase{"AllStepsInOneRead", 4, 3, 10, 0.0f, 0.9f, 0.1f, 1, {1, 2, 3, 4}, 1 << 20, true, true},
        // 5 nodes x 64 bytes: a block of 1000 bytes holds 3 steps' spans of nodes 2..4, so
        // the window's first and last steps fall inside blocks.
        PassCase{"WindowStartsAndEndsMidBlock", 5, 2, 200, 0.37f, 1.53f, 0.01f, 1, {2, 4}, 1000, true, true},
        PassCase{"EveryFifthStepOfAMidWindow", 7, 3, 400, 1.0f, 2.0f, 0.01f, 5, {1, 3, 7}, 4096, true, true},
        // A stride of 7 steps (7 x 6 x 96 bytes) is larger than the block: single steps.
        PassCase{"FrequencyLargerThanABlock", 6, 3, 100, 0.0f, 0.99f, 0.01f, 7, {5, 6}, 1024, true, true},
        PassCase{"OneStep", 3, 3, 10, 0.3f, 0.3f, 0.1f, 1, {1, 2, 3}, 1 << 20, true, true},
        // The group's records of one step (4 x 96 bytes) exceed the block: a read per step.
        PassCase{"BlockSmallerThanOneStepOfTheGroup", 4, 3, 20, 0.0f, 1.9f, 0.1f, 1, {1, 4}, 100, true, true},
        PassCase{"DisplacementsAndVelocitiesOnly", 3, 2, 30, 0.05f, 0.25f, 0.01f, 2, {2}, 300, true, false},
        PassCase{"AccelerationsOnly", 3, 1, 30, 0.0f, 0.29f, 0.01f, 3, {1, 3}, 64, false, true},
        PassCase{"NoStepVisited", 3, 3, 10, 0.5f, 0.2f, 0.1f, 1, {1, 2}, 1 << 20, true, true}),
    [](const auto& testParam) { return std::string(testParam.param.name); });

class TroubledPassTest : public ::testing::Test {
 protected:
  // 3 nodes, 3 degrees of freedom, 100 steps; blocks of 10 steps.
  TroubledPassTest()
      : u01File(new RecordingFile(3, 100, 24, 1.0f)),
        u01("/run/u01.unf", std::unique_ptr<ReadableFile>(u01File), ResultsLayout::displacementsAndVelocities(3, 3)),
        window(0.0f, 0.99f, 0.01f, 1),
        pass(&u01, nullptr, 3, window, 100, 10 * 3 * 96) {}

  std::string runPass(NodeSink* sink = nullptr) {
    RecordingSink recording(log);
    const ChosenNode chosen[] = {{2, sink != nullptr ? sink : &recording}};
    return fatalMessage([&] { pass.run(chosen, nullptr); });
  }
  // The steps the sink received, in order.
  std::vector<std::int64_t> stepsReceived() const {
    std::vector<std::int64_t> steps;
    for (const Received& r : log) steps.push_back(r.step);
    return steps;
  }
  static std::vector<std::int64_t> stepsBefore(std::int64_t end) {
    std::vector<std::int64_t> steps;
    for (std::int64_t s = 0; s < end; ++s) steps.push_back(s);
    return steps;
  }

  std::vector<Received> log;
  RecordingFile* u01File;
  ResultsFile u01;
  StepWindow window;
  ExtractionPass pass;
};

// The analysis is run again while QTV reads: the file is shorter than when it was opened.
TEST_F(TroubledPassTest, AFileThatShrinksDuringThePassIsAnErrorNamingIt) {
  u01File->readsBeforeTrouble = 2;
  u01File->shrinkTo = 25 * 3 * 96;
  EXPECT_EQ(runPass(),
            "/run/u01.unf: the file ends at byte 7200 but held 28800 bytes when it was opened: it "
            "was changed during the run");
}

// The blocks are read ahead of the sinks: a read that fails ends the pass only where the sinks
// reach its block, after every step before it was handed on.
TEST_F(TroubledPassTest, AFailedReadIsAnErrorNamingTheFileWhereTheSinksReachIt) {
  u01File->readsBeforeTrouble = 3;
  u01File->trouble = EIO;
  EXPECT_EQ(runPass(), "/run/u01.unf: cannot read: " + std::string(std::strerror(EIO)));
  EXPECT_EQ(stepsReceived(), stepsBefore(30));
}

// A sink that fails ends the pass at once, though blocks after its step are being read.
TEST_F(TroubledPassTest, ASinkThatFailsEndsThePassWhileBlocksAreReadAhead) {
  class FailingSink : public NodeSink {
   public:
    void takeStep(const NodeStep& step) override {
      if (step.stepIndex == 15) throw FatalError("15x.dep: cannot write: disk full");
      ++steps;
    }
    int steps = 0;
  } sink;
  EXPECT_EQ(runPass(&sink), "15x.dep: cannot write: disk full");
  EXPECT_EQ(sink.steps, 15);
}

}  // namespace
}  // namespace qtv
