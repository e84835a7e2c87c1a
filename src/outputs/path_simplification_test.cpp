#include "outputs/path_simplification.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace qtv {
namespace {

// The distance of (x, y) from the segment a-b.
double segmentDistance(double x, double y, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay, length2 = dx * dx + dy * dy;
  const double t = length2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / length2, 0.0, 1.0) : 0;
  return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
}

// A decaying spiral of 20,000 points, as a damped node's phase plane: every dropped point lies
// within the tolerance of the kept path, far fewer points are kept than given, and a finer
// tolerance keeps more.
TEST(SimplifyPath, EveryDroppedPointLiesWithinTheToleranceOfTheKeptPath) {
  std::vector<float> x, y;
  for (int i = 0; i < 20'000; ++i) {
    const double t = i * 0.01;
    x.push_back(static_cast<float>(std::exp(-0.01 * t) * std::cos(t) * 0.03));
    y.push_back(static_cast<float>(std::exp(-0.01 * t) * std::sin(t) * 2.0));
  }
  // 0.06 across 900 pixels, 4 across 500.
  const PathScale scale{900 / 0.06, 500 / 4.0};
  for (const double tolerance : {0.5, 1.0}) {
    const auto kept = simplifyPath(x, y, scale, tolerance);
    ASSERT_GE(kept.size(), 2u);
    EXPECT_EQ(kept.front(), 0u);
    EXPECT_EQ(kept.back(), x.size() - 1);
    EXPECT_LT(kept.size(), x.size() / 4) << tolerance;
    for (std::size_t k = 0; k + 1 < kept.size(); ++k) {
      ASSERT_LT(kept[k], kept[k + 1]);
      const std::size_t a = kept[k], b = kept[k + 1];
      for (std::size_t i = a + 1; i < b; ++i) {
        ASSERT_LE(segmentDistance(x[i] * scale.x, y[i] * scale.y, x[a] * scale.x, y[a] * scale.y, x[b] * scale.x,
                                  y[b] * scale.y),
                  tolerance)
            << i;
      }
    }
  }
  EXPECT_GT(simplifyPath(x, y, scale, 0.5).size(), simplifyPath(x, y, scale, 1.0).size());
}

// A straight run keeps its ends; a corner is kept; a path turning back on itself keeps the turn;
// short paths are kept whole.
TEST(SimplifyPath, KeepsEndsCornersAndTurns) {
  struct Case {
    std::vector<float> x, y;
    std::vector<std::size_t> kept;
  };
  const Case cases[] = {
      {{0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, {0, 4}},
      {{0, 1, 2, 2, 2}, {0, 0, 0, 1, 2}, {0, 2, 4}},
      {{0, 1, 2, 1, 0}, {0, 0, 0, 0, 0}, {0, 2, 4}},
      {{0, 0.1f, 0}, {0, 0, 0}, {0, 2}},
      {{3, 5}, {1, 1}, {0, 1}},
      {{7}, {7}, {0}},
      {{}, {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(simplifyPath(c.x, c.y, {1, 1}, 0.5), c.kept) << c.x.size();
}

}  // namespace
}  // namespace qtv
