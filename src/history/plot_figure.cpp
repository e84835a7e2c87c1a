/*
 * Turns the in-memory node series into panels of plot lines, one panel per wanted quantity plus an
 * optional phase plane. One shared panel builder walks nodes and then wanted directions, and it
 * takes the x and y of each line from selector lambdas. Time is the x for the quantity panels, and
 * displacement is the x for the phase plane.
 */
#include "history/plot_figure.h"

#include <algorithm>

#include "text/direction_text.h"
#include "text/number_text.h"

namespace qtv {

PlotFigure plotFigureOf(std::span<const NodeSeries> series, const RunParameters& parameters, std::int32_t dofPerNode) {
  // A negative dofPerNode gives no directions, and anything above 3 is capped at 3.
  const int directions = std::clamp(dofPerNode, 0, 3);
  // The lines of one panel: x and y of a node's series in direction d.
  const auto panelOf = [&](PlotPanel panel, auto x, auto y) {
    for (const NodeSeries& node : series) {
      for (int d = 0; d < directions; ++d) {
        if (!parameters.wantDirection[static_cast<std::size_t>(d)]) continue;
        // directionLetter takes 1-based directions, hence d + 1. The lambdas return vectors by
        // value, so each line holds its own copy of the data.
        panel.lines.push_back({"node " + integerText(node.node()) + ' ' + directionLetter(d + 1), x(node, d),
                               y(node, d)});
      }
    }
    return panel;
  };
  const auto time = [](const NodeSeries& node, int) { return node.times(); };
  // Binds q now, so each panel reads a fixed quantity: 0 displacement, 1 velocity, 2 acceleration.
  const auto quantity = [](int q) { return [q](const NodeSeries& node, int d) { return node.values(q, d); }; };

  PlotFigure figure;
  const bool wanted[] = {parameters.wantDisplacement, parameters.wantVelocity, parameters.wantAcceleration};
  const char* const titles[] = {"displacement", "velocity", "acceleration"};
  for (int q = 0; q < 3; ++q) {
    if (wanted[q]) figure.panels.push_back(panelOf({titles[q], "time (s)", true, {}}, time, quantity(q)));
  }
  if (parameters.wantPhasePlane) {
    // The phase-plane x is displacement and its y is velocity. xIsTime is false because
    // displacement does not grow with the step.
    figure.panels.push_back(
        panelOf({"phase plane: velocity against displacement", "displacement", false, {}}, quantity(0), quantity(1)));
  }
  return figure;
}

}  // namespace qtv
