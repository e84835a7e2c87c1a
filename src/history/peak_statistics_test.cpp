/*
 * Checks PeakStatistics against windows worked out by hand. Each extreme and the first time it is
 * reached, the RMS, a window long enough to defeat single-precision summing, and an empty window
 * are all covered.
 */
#include "history/peak_statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace qtv {
namespace {

struct Expected {
  float maximum, maximumTime, minimum, minimumTime, peak, peakValue, peakTime;
  double rms;
};

TEST(PeakStatistics, FiguresAndTheirFirstTimes) {
  const struct {
    const char* name;
    std::vector<float> values;  // at times 0, 0.5, 1, ...
    // A worked case is "peak at the last step", {1, -2, 3, -5}. Here -5 sits at index 3, so at
    // time 1.5, and the squares sum to 1 + 4 + 9 + 25 = 39, which gives an RMS of sqrt(39 / 4).
    Expected expected;
  } cases[] = {
      {"peak at the first step", {4, 1, -2, 3}, {4, 0, -2, 1, 4, 4, 0, std::sqrt(30.0 / 4)}},
      {"peak at the last step", {1, -2, 3, -5}, {3, 1, -5, 1.5, 5, -5, 1.5, std::sqrt(39.0 / 4)}},
      {"tie: the first of two steps", {1, 3, 3, -3, 0}, {3, 0.5, -3, 1.5, 3, 3, 0.5, std::sqrt(28.0 / 5)}},
      {"negative only", {-1, -4, -0.5, -4}, {-0.5, 1, -4, 0.5, 4, -4, 0.5, std::sqrt(33.25 / 4)}},
      {"one step", {-2.5}, {-2.5, 0, -2.5, 0, 2.5, -2.5, 0, 2.5}},
      {"all zero", {0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    PeakStatistics statistics;
    // Step i is added at time 0.5 * i. In the tie case, 3 at indexes 1 and 2 keeps time 0.5,
    // because add replaces a figure only on a strictly greater or smaller value.
    for (std::size_t i = 0; i < c.values.size(); ++i) statistics.add(0.5f * static_cast<float>(i), c.values[i]);
    EXPECT_EQ(statistics.count(), static_cast<std::int64_t>(c.values.size())) << c.name;
    EXPECT_EQ(statistics.maximum(), c.expected.maximum) << c.name;
    EXPECT_EQ(statistics.maximumTime(), c.expected.maximumTime) << c.name;
    EXPECT_EQ(statistics.minimum(), c.expected.minimum) << c.name;
    EXPECT_EQ(statistics.minimumTime(), c.expected.minimumTime) << c.name;
    EXPECT_EQ(statistics.peak(), c.expected.peak) << c.name;
    EXPECT_EQ(statistics.peakValue(), c.expected.peakValue) << c.name;
    EXPECT_EQ(statistics.peakTime(), c.expected.peakTime) << c.name;
    EXPECT_DOUBLE_EQ(statistics.rms(), c.expected.rms) << c.name;
  }
}

// 2^25 steps of 1: a single-precision sum of squares stops growing at 2^24 (1 is then half a
// unit in its last place) and would give an RMS of 0.707; the double one gives 1.
TEST(PeakStatistics, RmsOfALongWindowKeepsItsPrecision) {
  PeakStatistics statistics;
  // The time plays no part in the RMS, so 0 serves for every step.
  for (int i = 0; i < (1 << 25); ++i) statistics.add(0, 1.0f);
  EXPECT_EQ(statistics.rms(), 1.0);
}

TEST(PeakStatistics, NoStepGivesACountOfZero) {
  PeakStatistics statistics;
  EXPECT_EQ(statistics.count(), 0);
  // An empty window must still give an RMS of 0.
  EXPECT_EQ(statistics.rms(), 0.0);
}

}  // namespace
}  // namespace qtv
