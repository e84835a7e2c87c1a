/*
 * Builds an unreduced PlotLine from whole vectors, counting pairs where either coordinate is not
 * finite and, for time histories, feeding every pair into its statistics.
 */
#include "outputs/plot_figure.h"

#include <utility>

#include "text/float_bits.h"

namespace qtv {

PlotLine completeLine(std::string label, std::vector<float> x, std::vector<float> y, bool xIsTime) {
  PlotLine line;
  line.label = std::move(label);
  line.x = std::move(x);
  line.y = std::move(y);
  for (std::size_t i = 0; i < line.x.size() && i < line.y.size(); ++i) {
    if (!isFiniteValue(line.x[i]) || !isFiniteValue(line.y[i])) ++line.notFinite;
    if (xIsTime) line.statistics.add(line.x[i], line.y[i]);
  }
  return line;
}

}  // namespace qtv
