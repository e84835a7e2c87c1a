#include "extraction/extraction_pass.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <atomic>
#include <memory>
#include <mutex>
#include <set>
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

// A results file in memory that records every read, from whatever thread; from a chosen byte
// on it can fail reads or end early, as a file damaged or rewritten during the run would.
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
  }
  std::uint64_t size() const override { return bytes_.size(); }
  FileError read(std::uint64_t offset, std::span<char> out, std::size_t& bytesRead) override {
    {
      const std::lock_guard lock(mutex_);
      reads.emplace_back(offset, out.size());
      advised.push_back(access_);
    }
    bytesRead = 0;
    if (offset + out.size() > failFrom) return trouble;
    const std::uint64_t end = std::min<std::uint64_t>(bytes_.size(), endsAt);
    bytesRead = offset >= end ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), end - offset));
    std::memcpy(out.data(), bytes_.data() + offset, bytesRead);
    return 0;
  }
  void advise(FileAccess access) override { access_ = access; }

  // Set before a pass, read after it.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> reads;  // offset, length
  std::vector<FileAccess> advised;                              // at each read
  std::uint64_t failFrom = UINT64_MAX;  // a read taking this byte or a later one fails with `trouble`
  FileError trouble = EIO;
  std::uint64_t endsAt = UINT64_MAX;  // the file ends here, though it held more when opened

 private:
  std::string bytes_;
  std::mutex mutex_;
  std::atomic<FileAccess> access_ = FileAccess::Normal;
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

const char* nameOf(Reading reading) {
  switch (reading) {
    case Reading::ByDensity: return "ByDensity";
    case Reading::Dense: return "Dense";
    case Reading::Sparse: return "Sparse";
  }
  return "";
}

class ExtractionPassTest : public ::testing::TestWithParam<std::tuple<PassCase, Reading>> {};

// Read by density, in spans or record by record, every node's sink gets exactly its words at
// every visited step, step after step and within a step in the order of the nodes. Every byte
// of a file is read once at most; every read begins and ends with a chosen record at a visited
// step, so no byte past the last one needed is read; no read is larger than a block (or one
// step's records of the group, when they alone exceed it). Read record by record, only the
// chosen records are read.
TEST_P(ExtractionPassTest, HandsEveryVisitedStepToEveryNodeAndReadsOnlyThoseSteps) {
  const auto& [c, reading] = GetParam();
  const auto n = static_cast<std::size_t>(c.dofPerNode);
  auto* u01File = new RecordingFile(c.nodeCount, c.storedSteps, 8 * n, 1.0f);
  auto* u2File = new RecordingFile(c.nodeCount, c.storedSteps, 4 * n, -1.0f);
  ResultsFile u01("u01.unf", std::unique_ptr<ReadableFile>(u01File),
                  ResultsLayout::displacementsAndVelocities(c.nodeCount, c.dofPerNode));
  ResultsFile u2("u2.unf", std::unique_ptr<ReadableFile>(u2File), ResultsLayout::accelerations(c.nodeCount, c.dofPerNode));
  const StepWindow window(c.tStart, c.tEnd, c.DT, c.stepFrequency);
  const auto steps = walkedSteps(c);
  const ExtractionPass pass(c.readsU01 ? &u01 : nullptr, c.readsU2 ? &u2 : nullptr, c.dofPerNode, window,
                            static_cast<std::int64_t>(steps.size()), c.blockBytes, reading);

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
  const std::set<std::int32_t> distinct(c.nodes.begin(), c.nodes.end());
  std::uint64_t bytesRead = 0;
  for (const auto& [file, recordLength, read] :
       {std::tuple{u01File, 32 * n, c.readsU01}, std::tuple{u2File, 16 * n, c.readsU2}}) {
    if (!read) {
      EXPECT_TRUE(file->reads.empty());
      continue;
    }
    const std::uint64_t stepBytes = static_cast<std::uint64_t>(c.nodeCount) * recordLength;
    const std::uint64_t spanBytes = static_cast<std::uint64_t>(*high - *low + 1) * recordLength;
    // Where each chosen record at a visited step begins and ends.
    std::set<std::uint64_t> starts, ends;
    for (const auto s : steps) {
      for (const auto node : distinct) {
        const std::uint64_t at = static_cast<std::uint64_t>(s) * stepBytes + static_cast<std::uint64_t>(node - 1) * recordLength;
        starts.insert(at);
        ends.insert(at + recordLength);
      }
    }
    std::vector<std::pair<std::uint64_t, std::uint64_t>> reads = file->reads;
    std::sort(reads.begin(), reads.end());
    std::uint64_t end = 0, fileBytes = 0;
    for (const auto& [offset, length] : reads) {
      SCOPED_TRACE(testing::Message() << "read of " << length << " bytes at " << offset);
      EXPECT_GE(offset, end);  // once
      EXPECT_LE(length, std::max<std::uint64_t>(c.blockBytes, spanBytes));
      EXPECT_TRUE(starts.contains(offset));
      EXPECT_TRUE(ends.contains(offset + length));
      end = offset + length;
      fileBytes += length;
    }
    if (reading == Reading::Sparse) {
      EXPECT_EQ(fileBytes, starts.size() * recordLength);
    }
    const FileAccess access = reads.size() == 1 || reading == Reading::Dense ? FileAccess::Sequential : FileAccess::Random;
    if (reading != Reading::ByDensity && !reads.empty()) {
      EXPECT_EQ(file->advised.front(), access);
    }
    bytesRead += fileBytes;
  }
  EXPECT_EQ(bytesRead, pass.bytesToRead(chosen));
}

INSTANTIATE_TEST_SUITE_P(
    Passes, ExtractionPassTest,
    ::testing::Combine(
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
            PassCase{"NoStepVisited", 3, 3, 10, 0.5f, 0.2f, 0.1f, 1, {1, 2}, 1 << 20, true, true},
            // A large model's first, last and a middle node, given out of order and twice, up to
            // the files' last byte: nodes 1-3 touch, 1999-2000 touch the next step's node 1,
            // 700 lies 64 KB from them, and 890 lies 18 KB from 700 (u01.unf) and 9 KB (u2.unf).
            PassCase{"FewNodesFarApartToTheLastByte", 2000, 3, 12, 0.0f, 0.11f, 0.01f, 1,
                     {700, 1, 2000, 3, 2, 1999, 890, 700}, 1 << 20, true, true},
            // The same in rounds of a few steps, every third step.
            PassCase{"FewNodesFarApartInSmallRounds", 2000, 3, 40, 0.0f, 0.39f, 0.01f, 3,
                     {1999, 2000, 1, 700, 890}, 1 << 10, true, true}),
        ::testing::Values(Reading::ByDensity, Reading::Dense, Reading::Sparse)),
    [](const auto& testParam) {
      return std::string(std::get<0>(testParam.param).name) + nameOf(std::get<1>(testParam.param));
    });

class TroubledPassTest : public ::testing::TestWithParam<Reading> {
 protected:
  // 3 nodes, 3 degrees of freedom, 100 steps (288 bytes each in u01.unf, 144 in u2.unf);
  // blocks of 10 steps.
  TroubledPassTest()
      : u01File(new RecordingFile(3, 100, 24, 1.0f)),
        u2File(new RecordingFile(3, 100, 12, -1.0f)),
        u01("/run/u01.unf", std::unique_ptr<ReadableFile>(u01File), ResultsLayout::displacementsAndVelocities(3, 3)),
        u2("/run/u2.unf", std::unique_ptr<ReadableFile>(u2File), ResultsLayout::accelerations(3, 3)),
        window(0.0f, 0.99f, 0.01f, 1),
        pass(&u01, &u2, 3, window, 100, 10 * 3 * 96, GetParam()) {}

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
  // Node 2's record at `step` in u01.unf or u2.unf.
  static std::uint64_t u01Record(std::int64_t step) { return static_cast<std::uint64_t>(step) * 288 + 96; }
  static std::uint64_t u2Record(std::int64_t step) { return static_cast<std::uint64_t>(step) * 144 + 48; }
  // The first step of the read that takes `step`: a round of 10 read as one, or the step alone.
  std::int64_t readFirstStep(std::int64_t step) const { return GetParam() == Reading::Sparse ? step : step / 10 * 10; }

  std::vector<Received> log;
  RecordingFile* u01File;
  RecordingFile* u2File;
  ResultsFile u01, u2;
  StepWindow window;
  ExtractionPass pass;
};

// The analysis is run again while QTV reads: the file is shorter than when it was opened. The
// steps before the read that found the end are handed on.
TEST_P(TroubledPassTest, AFileThatShrinksDuringThePassIsAnErrorNamingIt) {
  u01File->endsAt = 25 * 288;
  const std::string message = runPass();
  EXPECT_EQ(message.rfind("/run/u01.unf: the file ends at byte ", 0), 0u) << message;
  EXPECT_NE(message.find(" but held 28800 bytes when it was opened: it was changed during the run"), std::string::npos)
      << message;
  EXPECT_EQ(stepsReceived(), stepsBefore(readFirstStep(25)));
}

// Reads go ahead of the sinks, in no fixed order: the pass ends with the error of the earliest
// step a read failed at (u01.unf's where both failed there), after every step before it was
// handed on.
TEST_P(TroubledPassTest, TheEarliestFailedReadEndsThePassWhereTheSinksReachIt) {
  const struct {
    std::int64_t u01Step, u2Step;  // where each file fails; 100 for never
    const char* failing;
  } cases[] = {
      {34, 100, "/run/u01.unf"},
      {100, 57, "/run/u2.unf"},
      {62, 47, "/run/u2.unf"},
      {45, 47, "/run/u01.unf"},
      {8, 8, "/run/u01.unf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "u01.unf fails at " << c.u01Step << ", u2.unf at " << c.u2Step);
    log.clear();
    u01File->failFrom = u01Record(c.u01Step);
    u2File->failFrom = u2Record(c.u2Step);
    EXPECT_EQ(runPass(), std::string(c.failing) + ": cannot read: " + std::strerror(EIO));
    EXPECT_EQ(stepsReceived(), stepsBefore(std::min(readFirstStep(c.u01Step), readFirstStep(c.u2Step))));
  }
}

// A sink that fails ends the pass at once, though steps after its own are being read.
TEST_P(TroubledPassTest, ASinkThatFailsEndsThePassWhileStepsAreReadAhead) {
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

INSTANTIATE_TEST_SUITE_P(Readings, TroubledPassTest,
                         ::testing::Values(Reading::ByDensity, Reading::Dense, Reading::Sparse),
                         [](const auto& testParam) { return std::string(nameOf(testParam.param)); });

}  // namespace
}  // namespace qtv
