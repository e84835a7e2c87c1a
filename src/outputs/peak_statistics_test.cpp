#include "outputs/peak_statistics.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "flush_to_zero_scope.h"

namespace qtv {
namespace {

struct Expected {
  float maximum, maximumTime, minimum, minimumTime, peak, peakValue, peakTime;
  double rms;
  std::int64_t notFinite = 0;
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(PeakStatistics, FiguresAndTheirFirstTimes) {
  const struct {
    const char* name;
    std::vector<float> values;  // at times 0, 0.5, 1, ...
    Expected expected;
  } cases[] = {
      {"peak at the first step", {4, 1, -2, 3}, {4, 0, -2, 1, 4, 4, 0, std::sqrt(30.0 / 4)}},
      {"peak at the last step", {1, -2, 3, -5}, {3, 1, -5, 1.5, 5, -5, 1.5, std::sqrt(39.0 / 4)}},
      {"tie: the first of two steps", {1, 3, 3, -3, 0}, {3, 0.5, -3, 1.5, 3, 3, 0.5, std::sqrt(28.0 / 5)}},
      {"negative only", {-1, -4, -0.5, -4}, {-0.5, 1, -4, 0.5, 4, -4, 0.5, std::sqrt(33.25 / 4)}},
      {"one step", {-2.5}, {-2.5, 0, -2.5, 0, 2.5, -2.5, 0, 2.5}},
      {"all zero", {0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}},
      // Values that are not finite are counted and stand aside from every figure.
      {"NaN at the first step", {kNaN, 1, -2}, {1, 0.5, -2, 1, 2, -2, 1, std::sqrt(5.0 / 2), 1}},
      {"NaN later", {1, kNaN, -2, kNaN}, {1, 0, -2, 1, 2, -2, 1, std::sqrt(5.0 / 2), 2}},
      {"infinities", {-kInf, 3, kInf, -1}, {3, 0.5, -1, 1.5, 3, 3, 0.5, std::sqrt(10.0 / 2), 2}},
      {"the largest finite values", {3.4028235e38f, -3.4028235e38f},
       {3.4028235e38f, 0, -3.4028235e38f, 0.5, 3.4028235e38f, 3.4028235e38f, 0, 3.4028234663852886e38}},
  };
  for (const auto& c : cases) {
    PeakStatistics statistics;
    for (std::size_t i = 0; i < c.values.size(); ++i) statistics.add(0.5f * static_cast<float>(i), c.values[i]);
    EXPECT_EQ(statistics.count(), static_cast<std::int64_t>(c.values.size())) << c.name;
    EXPECT_EQ(statistics.notFiniteCount(), c.expected.notFinite) << c.name;
    EXPECT_EQ(statistics.finiteCount(), statistics.count() - c.expected.notFinite) << c.name;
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
  for (int i = 0; i < (1 << 25); ++i) statistics.add(0, 1.0f);
  EXPECT_EQ(statistics.rms(), 1.0);
}

TEST(PeakStatistics, NoFiniteValueGivesAFiniteCountOfZero) {
  const std::vector<float> cases[] = {{}, {kNaN}, {kInf, -kInf, kNaN}};
  for (const auto& values : cases) {
    PeakStatistics statistics;
    for (float value : values) statistics.add(0, value);
    EXPECT_EQ(statistics.count(), static_cast<std::int64_t>(values.size()));
    EXPECT_EQ(statistics.notFiniteCount(), static_cast<std::int64_t>(values.size()));
    EXPECT_EQ(statistics.finiteCount(), 0);
    EXPECT_EQ(statistics.rms(), 0.0);
  }
}

// In the flush-to-zero mode the program runs in, the processor reads a subnormal operand as 0:
// the smallest subnormal would not beat a maximum of 0, nor -2^-126 + 2^-149 a minimum of 0,
// and their squares would add nothing. The figures go by the values themselves.
TEST(PeakStatistics, SubnormalValuesCountAsThemselvesWhenFlushingToZero) {
  const float smallest = std::bit_cast<float>(0x00000001u);           // 2^-149
  const float largestNegative = std::bit_cast<float>(0x807fffffu);    // -(2^-126 - 2^-149)
  const test::FlushToZeroScope mode;
  ASSERT_TRUE(test::subnormalsReadAsZero());
  PeakStatistics statistics;
  for (const auto& [time, value] : {std::pair{0.0f, 0.0f}, {1.0f, smallest}, {2.0f, largestNegative}, {3.0f, 0.0f}}) {
    statistics.add(time, value);
  }
  EXPECT_EQ(std::bit_cast<std::uint32_t>(statistics.maximum()), 0x00000001u);
  EXPECT_EQ(statistics.maximumTime(), 1.0f);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(statistics.minimum()), 0x807fffffu);
  EXPECT_EQ(statistics.minimumTime(), 2.0f);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(statistics.peak()), 0x007fffffu);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(statistics.peakValue()), 0x807fffffu);
  EXPECT_EQ(statistics.peakTime(), 2.0f);
  const double a = 0x1p-149, b = 0x7fffff * 0x1p-149;
  EXPECT_DOUBLE_EQ(statistics.rms(), std::sqrt((a * a + b * b) / 4));
}

}  // namespace
}  // namespace qtv
