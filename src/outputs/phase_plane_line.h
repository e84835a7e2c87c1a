#pragma once
// One line of the phase plane (velocity against displacement) as it is read: a path that turns
// back on itself has no time axis to cut into columns, so it keeps every step whose values are
// finite and counts the others. A line longer than its share of memory is thinned to what shows
// in a picture `pixels` wide (and no taller), dropping a point only within half a pixel of the
// kept path: the points come in runs, each thinned once at the scale of the values so far
// (whose pixels can only grow), the last when the line is taken, at the scale of all its
// values. Kept points are not thinned again, so the half pixel holds. Only a path of noise that
// stays too long after that is thinned further, so that memory stays bounded whatever the values.
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>

#include "outputs/plot_figure.h"

namespace qtv {

class PhasePlaneLine {
 public:
  // At most `mostPoints` points are held at any time.
  PhasePlaneLine(std::size_t mostPoints, std::size_t pixels) : mostPoints_(mostPoints), pixels_(pixels) {}

  void add(float x, float y);
  // The line as far as it has been fed; more may be added after.
  PlotLine line(std::string label) const;
  // The whole line, moved out: nothing is added after.
  PlotLine take(std::string label);

 private:
  static constexpr double kTolerance = 0.5;

  // Thins the points from `first` on, the one before them kept as it is.
  void thinFrom(PlotLine& line, std::size_t first, double tolerance) const;

  std::size_t mostPoints_, pixels_;
  PlotLine line_;
  double x0_ = INFINITY, x1_ = -INFINITY, y0_ = INFINITY, y1_ = -INFINITY;
  // The points before this are thinned already; none while the line was never too long.
  std::optional<std::size_t> thinned_;
};

}  // namespace qtv
