/*
 * Chooses which points to draw for an x that does not decrease. Two binary searches find the
 * points inside x0..x1. One pass then groups consecutive drawn points by pixel column and keeps
 * each group's first, lowest, highest and last. The nearest drawn point on each side of the window
 * is also kept.
 */
#include "view/column_decimation.h"

#include <algorithm>
#include <array>

#include "text/float_bits.h"

namespace qtv {

std::vector<std::size_t> decimateByColumn(std::span<const float> x, std::span<const float> y, double x0,
                                          double x1, int columns) {
  std::vector<std::size_t> kept;
  const std::size_t size = std::min(x.size(), y.size());
  if (size == 0 || columns < 1 || !(x1 > x0)) return kept;
  const auto drawn = [&](std::size_t i) { return isFiniteValue(x[i]) && isFiniteValue(y[i]); };
  const auto begin = static_cast<std::size_t>(std::lower_bound(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(size), x0) - x.begin());
  const auto end = static_cast<std::size_t>(std::upper_bound(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(size), x1) - x.begin());
  // Walks back from begin to the last drawn point before x0. It is pushed before the columns so
  // the result stays ascending.
  for (std::size_t i = begin; i-- > 0;) {
    if (drawn(i)) {
      kept.push_back(i);
      break;
    }
  }

  const double columnsPerUnit = columns / (x1 - x0);
  const auto columnOf = [&](std::size_t i) { return static_cast<long long>((x[i] - x0) * columnsPerUnit); };
  std::size_t i = begin;
  while (i < end) {
    if (!drawn(i)) {
      ++i;
      continue;
    }
    const long long column = columnOf(i);
    const std::size_t first = i;
    std::size_t lowest = i, highest = i, last = i;
    for (++i; i < end; ++i) {
      if (!drawn(i)) continue;
      // A column's group ends at the first drawn point of another column, and that point starts
      // the next group in the outer loop.
      if (columnOf(i) != column) break;
      if (y[i] < y[lowest]) lowest = i;
      if (y[i] > y[highest]) highest = i;
      last = i;
    }
    std::array<std::size_t, 4> points{first, lowest, highest, last};
    // The four may coincide, e.g. {3, 3, 5, 3} sorts to {3, 3, 3, 5}, and the check against the
    // back keeps 3 and 5 once each.
    std::sort(points.begin(), points.end());
    for (std::size_t p : points) {
      if (kept.empty() || kept.back() != p) kept.push_back(p);
    }
  }
  for (std::size_t after = end; after < size; ++after) {
    if (drawn(after)) {
      kept.push_back(after);
      break;
    }
  }
  return kept;
}

}  // namespace qtv
