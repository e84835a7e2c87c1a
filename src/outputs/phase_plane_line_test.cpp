#include "outputs/phase_plane_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace qtv {
namespace {

// A record of 6,001 steps keeps every finite point as it is and counts the others.
TEST(PhasePlaneLine, AShortRecordKeepsEveryStep) {
  PhasePlaneLine phase(8000, 1600);
  std::vector<float> x, y;
  for (int s = 0; s < 6001; ++s) {
    const float t = static_cast<float>(s) * 0.005f;
    const float d = std::sin(t * 3) * 0.02f, v = s == 100 ? std::numeric_limits<float>::quiet_NaN() : std::cos(t * 3) * 0.06f;
    phase.add(d, v);
    if (s != 100) x.push_back(d), y.push_back(v);
  }
  const PlotLine line = phase.take("node 2 x");
  EXPECT_EQ(line.x, x);
  EXPECT_EQ(line.y, y);
  EXPECT_EQ(line.notFinite, 1u);
  EXPECT_EQ(line.label, "node 2 x");
}

// 200,000 steps of a spiral that grows, then dies away, against room for 8,000 points: the line
// never holds more, and every step dropped lies within half a pixel, at the scale of the
// whole record in 800 pixels, of the kept segment that passes it by.
TEST(PhasePlaneLine, ALongRecordDropsOnlyPointsWithinHalfAPixel) {
  constexpr std::size_t kMost = 8000;
  PhasePlaneLine phase(kMost, 800);
  std::vector<float> x, y;
  for (int s = 0; s < 200'000; ++s) {
    const double t = s * 0.0006, amplitude = s < 60'000 ? s / 60'000.0 : std::exp(-(s - 60'000) / 80'000.0);
    x.push_back(static_cast<float>(amplitude * std::sin(t) * 0.03));
    y.push_back(static_cast<float>(amplitude * std::cos(t) * 2.0));
    phase.add(x.back(), y.back());
    if (s % 5000 == 0) {
      ASSERT_LE(phase.line("").x.size(), kMost) << s;
    }
  }
  const PlotLine line = phase.take("");
  ASSERT_LT(line.x.size(), kMost);
  EXPECT_EQ(line.x.front(), x.front());
  EXPECT_EQ(line.x.back(), x.back());
  const auto [x0, x1] = std::minmax_element(x.begin(), x.end());
  const auto [y0, y1] = std::minmax_element(y.begin(), y.end());
  const double sx = 800 / static_cast<double>(*x1 - *x0), sy = 800 / static_cast<double>(*y1 - *y0);
  // The kept points are steps in order: each found after the one before.
  std::size_t step = 0, previous = 0;
  for (std::size_t k = 0; k < line.x.size(); ++k) {
    while (step < x.size() && (x[step] != line.x[k] || y[step] != line.y[k])) ++step;
    ASSERT_LT(step, x.size()) << "kept point " << k << " is not a step after the one before";
    for (std::size_t i = previous + 1; k > 0 && i < step; ++i) {
      const double ax = x[previous] * sx, ay = y[previous] * sy, bx = x[step] * sx, by = y[step] * sy;
      const double dx = bx - ax, dy = by - ay, length2 = dx * dx + dy * dy;
      const double along = length2 > 0 ? std::clamp(((x[i] * sx - ax) * dx + (y[i] * sy - ay) * dy) / length2, 0.0, 1.0) : 0;
      ASSERT_LE(std::hypot(x[i] * sx - (ax + along * dx), y[i] * sy - (ay + along * dy)), 0.5 + 1e-9) << i;
    }
    previous = step;
  }
}

}  // namespace
}  // namespace qtv
