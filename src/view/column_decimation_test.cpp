#include "view/column_decimation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace qtv {
namespace {

using Indices = std::vector<std::size_t>;

TEST(ColumnDecimation, KeepsFirstLowestHighestLastOfEachColumn) {
  const std::vector<float> x{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  const std::vector<float> y{0, 5, -3, 1, 2, 2, 9, 0, 1, -1};
  const struct {
    const char* name;
    double x0, x1;
    int columns;
    Indices kept;
  } cases[] = {
      {"a column per point keeps all", 0, 9, 9, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      // Columns {0..4} and {5..9}: 3 and then 7 and 8 are neither ends nor extremes.
      {"five points per column", 0, 10, 2, {0, 1, 2, 4, 5, 6, 9}},
      {"one column", 0, 9.5, 1, {0, 2, 6, 9}},
      // x 2.5 .. 6.5 in two columns: {3,4} {5,6}, plus the points just outside.
      {"a window keeps its neighbours", 2.5, 6.5, 2, {2, 3, 4, 5, 6, 7}},
      {"a window beyond the end", 12, 20, 4, {9}},
      {"no room", 0, 9, 0, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(decimateByColumn(x, y, c.x0, c.x1, c.columns), c.kept) << c.name;
}

// Points whose x or y is not finite are never kept, and hide no extreme nor neighbour.
TEST(ColumnDecimation, PassesOverValuesThatAreNotFinite) {
  constexpr float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const std::vector<float> x{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  const struct {
    const char* name;
    std::vector<float> x, y;
    double x0, x1;
    int columns;
    Indices kept;
  } cases[] = {
      {"NaN first in the only column", x, {nan, 5, -3, 1, 2, 2, 9, 0, 1, -inf}, 0, 9.5, 1, {1, 2, 6, 8}},
      // Columns {3, 4} and {5, 6}; 2 and 7, just outside, are not finite.
      {"neighbours that are finite", x, {0, 5, nan, 1, inf, 2, 9, -inf, 1, -1}, 2.5, 6.5, 2, {1, 3, 5, 6, 8}},
      {"no finite value", x, std::vector<float>(10, nan), 0, 9, 9, {}},
      {"times that grew past the largest float", {0, 1, 2, 3e38f, inf, inf}, {1, 2, 3, 4, 5, 6}, 0, 2, 2, {0, 1, 2, 3}},
      {"no time", std::vector<float>(4, nan), {1, 2, 3, 4}, 0, 9, 9, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(decimateByColumn(c.x, c.y, c.x0, c.x1, c.columns), c.kept) << c.name;
}

// On a long noisy line, each column's extremes and ends survive and little else does.
TEST(ColumnDecimation, LongLineKeepsEveryColumnsExtremes) {
  std::mt19937 random(7);
  std::normal_distribution<float> noise;
  const std::size_t size = 50'001;
  std::vector<float> x(size), y(size);
  for (std::size_t i = 0; i < size; ++i) x[i] = static_cast<float>(i), y[i] = noise(random);
  const int columns = 800;
  const double x0 = 5000, x1 = 45000;  // 50 steps a column, exactly
  const Indices kept = decimateByColumn(x, y, x0, x1, columns);
  ASSERT_TRUE(std::is_sorted(kept.begin(), kept.end()));
  EXPECT_LE(kept.size(), 4u * (columns + 1) + 2);

  const auto columnOf = [&](std::size_t i) { return static_cast<long long>((x[i] - x0) * columns / (x1 - x0)); };
  std::size_t k = 0;
  for (std::size_t i = 0; i < size;) {
    if (x[i] < x0 || x[i] > x1) {
      ++i;
      continue;
    }
    const std::size_t first = i;
    float lowest = y[i], highest = y[i];
    while (i < size && x[i] <= x1 && columnOf(i) == columnOf(first)) lowest = std::min(lowest, y[i]), highest = std::max(highest, y[i]), ++i;
    float keptLowest = INFINITY, keptHighest = -INFINITY;
    bool keptFirst = false, keptLast = false;
    for (; k < kept.size() && kept[k] < i; ++k) {
      if (kept[k] < first) continue;
      keptLowest = std::min(keptLowest, y[kept[k]]), keptHighest = std::max(keptHighest, y[kept[k]]);
      keptFirst |= kept[k] == first, keptLast |= kept[k] == i - 1;
    }
    ASSERT_EQ(keptLowest, lowest) << "column from " << first;
    ASSERT_EQ(keptHighest, highest) << "column from " << first;
    ASSERT_TRUE(keptFirst && keptLast) << "column from " << first;
  }
  // The line runs on to the edges: the last point before the window and the first after it.
  EXPECT_TRUE(x[kept.front()] < x0 && x[kept.front() + 1] >= x0);
  EXPECT_TRUE(x[kept.back()] > x1 && x[kept.back() - 1] <= x1);
}

}  // namespace
}  // namespace qtv
