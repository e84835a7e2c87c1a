/*
 * Checks ResultsLayout against worked cases. These cover record and step lengths from node and dof
 * counts, record offsets and spans, and the records, steps and last step of a node held by files
 * of growing size. They also cover record numbers past 32 and 64 bits. Each table row carries its
 * expected values, and the row's size or length is streamed on failure to name it.
 */
#include "input/results_layout.h"

#include <gtest/gtest.h>

#include <limits>

namespace qtv {
namespace {

// What wholeSteps returns when a step has no bytes.
constexpr std::int64_t kNoEnd = std::numeric_limits<std::int64_t>::max();

// n degrees of freedom give 32n-byte displacement records and 16n-byte acceleration records; e.g.
// 4 nodes and 3 dof give 96 and a 384-byte step.
TEST(ResultsLayout, RecordsAndStepsOfEachFile) {
  const struct {
    ResultsLayout layout;
    std::uint64_t recordLength, stepBytes;
  } cases[] = {
      {ResultsLayout::displacementsAndVelocities(4, 3), 96, 384},
      {ResultsLayout::accelerations(4, 3), 48, 192},
      {ResultsLayout::displacementsAndVelocities(5, 2), 64, 320},
      {ResultsLayout::accelerations(5, 1), 16, 80},
      {ResultsLayout::accelerations(5, -2), 0, 0},  // a negative count counts as 0
      {ResultsLayout::accelerations(-5, 2), 32, 0},
  };
  // A negative node count still keeps its record length but gives a 0-byte step.
  for (const auto& c : cases) {
    EXPECT_EQ(c.layout.recordLength(), c.recordLength);
    EXPECT_EQ(c.layout.stepBytes(), c.stepBytes) << c.recordLength;
  }
}

// nodeCount 4, 96-byte records: record s*4 + k at byte (s*4 + k - 1) * 96.
TEST(ResultsLayout, AFileSizeInWholeRecordsAndSteps) {
  const ResultsLayout layout(4, 96);
  EXPECT_EQ(layout.recordOffset(0, 1), 0u);
  EXPECT_EQ(layout.recordOffset(2, 3), (2 * 4 + 2) * 96u);
  EXPECT_EQ(layout.nodeSpanBytes(2, 4), 3 * 96u);
  EXPECT_EQ(layout.nodeSpanBytes(3, 2), 0u);
  // A size of 9*96+50 holds 9 whole records: steps 0 and 1 in full, plus node 1 of step 2.
  const struct {
    std::uint64_t size;
    std::uint64_t records;
    std::int64_t steps, lastStepOfNode1, lastStepOfNode4;
  } cases[] = {
      {0, 0, 0, -1, -1},
      {95, 0, 0, -1, -1},                // a record cut in half is not held
      {96, 1, 0, 0, -1},
      {4 * 96 - 1, 3, 0, 0, -1},
      {4 * 96, 4, 1, 0, 0},
      {9 * 96 + 50, 9, 2, 2, 1},         // step 2 holds node 1 only
      {12 * 96, 12, 3, 2, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(layout.wholeRecords(c.size), c.records) << c.size;
    EXPECT_EQ(layout.wholeSteps(c.size), c.steps) << c.size;
    EXPECT_EQ(layout.lastStepOf(1, c.size), c.lastStepOfNode1) << c.size;
    EXPECT_EQ(layout.lastStepOf(4, c.size), c.lastStepOfNode4) << c.size;
  }
  // Nodes outside 1..4 get -1 even from a file that holds every record.
  EXPECT_EQ(layout.lastStepOf(0, 12 * 96), -1);
  EXPECT_EQ(layout.lastStepOf(5, 12 * 96), -1);
  // A step of no bytes is held by any file.
  EXPECT_EQ(ResultsLayout(0, 96).wholeSteps(0), kNoEnd);
  EXPECT_EQ(ResultsLayout(4, 0).wholeSteps(1000), kNoEnd);
  EXPECT_EQ(ResultsLayout(4, 0).wholeRecords(1000), 0u);
}

TEST(ResultsLayout, RecordNumbersBeyond32BitsAndBeyond64) {
  const ResultsLayout layout(100000, 96);
  // 50000*100000 + 7 = 5000000007 does not fit in 32 bits; its offset is (record-1)*96.
  EXPECT_EQ(layout.recordNumber(50000, 7), std::optional<std::uint64_t>(5000000007));
  EXPECT_EQ(layout.recordOffset(50000, 7), 5000000006u * 96);
  // 2^62 steps times 100000 nodes overflows 64 bits.
  EXPECT_EQ(layout.recordNumber(std::int64_t{1} << 62, 1), std::nullopt);
  EXPECT_EQ(layout.recordNumber(-1, 1), std::nullopt);
}

}  // namespace
}  // namespace qtv
