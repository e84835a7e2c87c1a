#include "outputs/path_simplification.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace qtv {

std::vector<std::size_t> simplifyPath(std::span<const float> x, std::span<const float> y, PathScale scale,
                                      double tolerance) {
  const std::size_t size = std::min(x.size(), y.size());
  std::vector<std::size_t> kept;
  if (size <= 2) {
    for (std::size_t i = 0; i < size; ++i) kept.push_back(i);
    return kept;
  }
  const auto px = [&](std::size_t i) { return static_cast<double>(x[i]) * scale.x; };
  const auto py = [&](std::size_t i) { return static_cast<double>(y[i]) * scale.y; };
  // The distance of point i from the segment a-b, in pixels.
  const auto distance = [&](std::size_t i, std::size_t a, std::size_t b) {
    const double dx = px(b) - px(a), dy = py(b) - py(a);
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((px(i) - px(a)) * dx + (py(i) - py(a)) * dy) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px(i) - (px(a) + t * dx), py(i) - (py(a) + t * dy));
  };
  std::vector<bool> keep(size, false);
  keep.front() = keep.back() = true;
  // Spans still to look into, on a stack of our own: a long path would go too deep for calls.
  std::vector<std::pair<std::size_t, std::size_t>> spans{{0, size - 1}};
  while (!spans.empty()) {
    const auto [a, b] = spans.back();
    spans.pop_back();
    double farthest = -1;
    std::size_t at = a;
    for (std::size_t i = a + 1; i < b; ++i) {
      const double d = distance(i, a, b);
      if (d > farthest) farthest = d, at = i;
    }
    if (farthest <= tolerance) continue;
    keep[at] = true;
    spans.push_back({a, at});
    spans.push_back({at, b});
  }
  for (std::size_t i = 0; i < size; ++i) {
    if (keep[i]) kept.push_back(i);
  }
  return kept;
}

}  // namespace qtv
