#pragma once
// What a plot shows, independent of how it is drawn: panels stacked from top to bottom, each
// with its lines.
#include <string>
#include <vector>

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

}  // namespace qtv
