#pragma once
// What a plot shows, independent of how it is drawn: panels stacked from top to bottom, each
// with its lines.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "outputs/limit_check.h"
#include "outputs/peak_statistics.h"

namespace qtv {

struct PlotLine {
  std::string label;     // "node 12 x"
  std::vector<float> x;  // the time of each point, or the displacement in the phase plane
  std::vector<float> y;
  // Steps whose value is not finite, also those a reduced line keeps no point of.
  std::uint64_t notFinite = 0;
  // Of a history over time: its figures over every step, also those a reduced line keeps no
  // point of.
  PeakStatistics statistics;
  // The bound on |value| the history is held to, and where it first went beyond it.
  std::optional<float> limit;
  std::optional<LimitCrossing> crossing;
};

// A line of every point, unreduced: its count of values that are not finite and, when x is
// the time, its figures.
PlotLine completeLine(std::string label, std::vector<float> x, std::vector<float> y, bool xIsTime = true);

struct PlotPanel {
  std::string title;   // "displacement"
  std::string xLabel;  // "time (s)"
  bool xIsTime = true;  // false in the phase plane, whose x does not grow with the step
  std::vector<PlotLine> lines;
  float DT = 0;  // the run's time step: a time is told as its step's time (0: as computed)
};

struct PlotFigure {
  std::vector<PlotPanel> panels;
};

}  // namespace qtv
