#pragma once
// A path of many points that turns back on itself (the phase plane) cannot be cut into columns
// of time: it is thinned where it would not show, keeping every point that lies more than a
// tolerance from the path through the points kept (Douglas and Peucker's reduction).
#include <cstddef>
#include <span>
#include <vector>

namespace qtv {

// Pixels per unit of x and of y.
struct PathScale {
  double x, y;
};

// The indices of the points of (x, y) to keep, ascending: the first and the last, and enough
// between that every point dropped lies within `tolerance` pixels of the kept path's segment
// that passes it by. The points are finite.
std::vector<std::size_t> simplifyPath(std::span<const float> x, std::span<const float> y, PathScale scale,
                                      double tolerance);

}  // namespace qtv
