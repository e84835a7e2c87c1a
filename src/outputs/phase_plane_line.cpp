/*
 * Keeps a phase-plane path of finite points within mostPoints_: add appends and, on overflow,
 * thins what came since the last thinning, while line and take thin that pending run before
 * handing the path out.
 */
#include "outputs/phase_plane_line.h"

#include <algorithm>
#include <span>

#include "outputs/path_simplification.h"
#include "text/float_bits.h"

namespace qtv {

void PhasePlaneLine::add(float x, float y) {
  if (!isFiniteValue(x) || !isFiniteValue(y)) {
    ++line_.notFinite;
    return;
  }
  // Bounds start at plus and minus infinity so the first point sets both; thinFrom turns them into
  // pixels per unit.
  x0_ = std::min<double>(x0_, x), x1_ = std::max<double>(x1_, x);
  y0_ = std::min<double>(y0_, y), y1_ = std::max<double>(y1_, y);
  line_.x.push_back(x);
  line_.y.push_back(y);
  if (line_.x.size() <= mostPoints_) return;
  // With mostPoints_ 8000, the 8001st point thins the new run at half a pixel; while more than
  // 4000 remain, the whole line is thinned at 1, 2, 4 and more pixels.
  thinFrom(line_, thinned_.value_or(0), kTolerance);
  for (double tolerance = 2 * kTolerance; line_.x.size() > mostPoints_ / 2; tolerance *= 2) thinFrom(line_, 0, tolerance);
  thinned_ = line_.x.size();
}

PlotLine PhasePlaneLine::line(std::string label) const {
  PlotLine line = line_;
  if (thinned_) thinFrom(line, *thinned_, kTolerance);
  line.label = std::move(label);
  return line;
}

PlotLine PhasePlaneLine::take(std::string label) {
  if (thinned_) thinFrom(line_, *thinned_, kTolerance);
  line_.label = std::move(label);
  return std::move(line_);
}

void PhasePlaneLine::thinFrom(PlotLine& line, std::size_t first, double tolerance) const {
  // The point before first joins the span so the new run stays attached to the kept path.
  const std::size_t anchor = first > 0 ? first - 1 : 0;
  if (line.x.size() - anchor <= 2) return;
  const auto pixelsOver = [&](double v0, double v1) { return v1 > v0 ? static_cast<double>(pixels_) / (v1 - v0) : 1.0; };
  const std::span<const float> x(line.x.data() + anchor, line.x.size() - anchor);
  const std::span<const float> y(line.y.data() + anchor, line.y.size() - anchor);
  const auto kept = simplifyPath(x, y, {pixelsOver(x0_, x1_), pixelsOver(y0_, y1_)}, tolerance);
  for (std::size_t k = 0; k < kept.size(); ++k) {
    line.x[anchor + k] = line.x[anchor + kept[k]];
    line.y[anchor + k] = line.y[anchor + kept[k]];
  }
  line.x.resize(anchor + kept.size());
  line.y.resize(anchor + kept.size());
}

}  // namespace qtv
