#pragma once
// What a plot shows, independent of how it is drawn: panels stacked from top to bottom, each
// with its lines.
#include <span>
#include <string>
#include <vector>

#include "history/node_series.h"
#include "history/run_parameters.h"

namespace qtv {

struct PlotLine {
  std::string label;     // "node 12 x"
  std::vector<float> x;  // the time of each step, or the displacement in the phase plane
  std::vector<float> y;
};

struct PlotPanel {
  std::string title;   // "displacement"
  std::string xLabel;  // "time (s)"
  bool xIsTime = true;  // false in the phase plane, whose x does not grow with the step
  std::vector<PlotLine> lines;
};

struct PlotFigure {
  std::vector<PlotPanel> panels;
};

// One panel per wanted quantity in the order displacement, velocity, acceleration, phase plane
// (velocity against displacement); in each, one line per node of `series` and chosen direction
// (x, y, z below dofPerNode), labelled "node 12 x".
PlotFigure plotFigureOf(std::span<const NodeSeries> series, const RunParameters& parameters, std::int32_t dofPerNode);

}  // namespace qtv
