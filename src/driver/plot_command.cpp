/*
 * Builds a plot figure from the chosen nodes' histories and parses the --size option. plotFigureOf
 * has feedNodeSinks fill a NodeSeries per selected node, then adds one panel per wanted quantity,
 * in the order displacement, velocity, acceleration, against time, and a phase plane panel last
 * when asked. Each panel gets one line per node and wanted direction, in node order and then
 * direction. collectPlotFigure reads the description and parameters for one work directory before
 * building the figure.
 */
#include "driver/plot_command.h"

#include <charconv>

#include "history/sink_pass.h"
#include "history/node_series.h"
#include "platform/program_end.h"
#include "text/number_text.h"

namespace qtv {

PlotFigure plotFigureOf(const std::string& workDirectory, const AnalysisDescription& description,
                        const RunParameters& parameters) {
  const auto count = static_cast<std::size_t>(parameters.selectedCount);
  // Sized before the pointers are taken, since nodes holds addresses into this vector.
  std::vector<NodeSeries> series(count);
  std::vector<NodeAndSink> nodes;
  for (std::size_t i = 0; i < count; ++i) nodes.push_back({parameters.selectedNodes[i], &series[i]});
  feedNodeSinks(workDirectory, description, parameters, nodes);

  const int directions = std::min(description.dofPerNode, 3);
  // For example "node 12 y".
  const auto label = [&](std::size_t i, int d) { return "node " + integerText(nodes[i].node) + ' ' + "xyz"[d]; };
  PlotFigure figure;
  const struct {
    bool wanted;
    const char* title;
  } quantities[] = {{parameters.wantDisplacement, "displacement"},
                    {parameters.wantVelocity, "velocity"},
                    {parameters.wantAcceleration, "acceleration"}};
  for (int q = 0; q < 3; ++q) {
    if (!quantities[q].wanted) continue;
    // The third field is true for the time panels and false for the phase plane.
    PlotPanel& panel = figure.panels.emplace_back(PlotPanel{quantities[q].title, "time (s)", true, {}});
    for (std::size_t i = 0; i < count; ++i) {
      for (int d = 0; d < directions; ++d) {
        if (!parameters.wantDirection[static_cast<std::size_t>(d)]) continue;
        panel.lines.push_back({label(i, d), series[i].times(), series[i].values(q, d)});
      }
    }
  }
  if (parameters.wantPhasePlane) {
    PlotPanel& panel = figure.panels.emplace_back(
        PlotPanel{"phase plane: velocity against displacement", "displacement", false, {}});
    for (std::size_t i = 0; i < count; ++i) {
      for (int d = 0; d < directions; ++d) {
        if (!parameters.wantDirection[static_cast<std::size_t>(d)]) continue;
        // x is the displacement series (quantity 0) and y the velocity (quantity 1) of the same
        // node and direction.
        panel.lines.push_back({label(i, d), series[i].values(0, d), series[i].values(1, d)});
      }
    }
  }
  return figure;
}

PlotFigure collectPlotFigure(const ExtractOptions& selection, Console& notices, std::ostream& errors) {
  RunParameters parameters;
  const AnalysisDescription description = chooseRunParameters(selection, parameters, notices, errors);
  return plotFigureOf(selection.workDirectory, description, parameters);
}

std::pair<int, int> plotSize(const std::string& text) {
  const auto number = [&](std::string_view part) {
    int value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    // Rejects an empty part, non-digits, trailing characters and values outside 16 to 20000;
    // "800x600" passes, while "800x" and "10x600" throw.
    if (part.empty() || error != std::errc{} || end != part.data() + part.size() || value < 16 || value > 20000) {
      throw UsageError("--size: '" + text + "' is not WIDTHxHEIGHT with each 16 to 20000");
    }
    return value;
  };
  const auto x = text.find('x');
  // Without an 'x' the empty part makes number throw the usage error.
  if (x == std::string::npos) number("");
  // Only the first 'x' splits, so in "800x600x2" the height text is "600x2" and is rejected.
  return {number(std::string_view(text).substr(0, x)), number(std::string_view(text).substr(x + 1))};
}

}  // namespace qtv
