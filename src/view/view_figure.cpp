#include "view/view_figure.h"

#include <algorithm>

#include "outputs/plot_series.h"
#include "platform/program_end.h"

namespace qtv {

ViewFigure readViewFigure(FileSystem& files, const std::string& workDirectory, const AnalysisDescription& description,
                          const RunParameters& parameters, std::size_t columns) {
  RunParameters u01 = parameters, u2 = parameters;
  u01.wantAcceleration = false;
  u2.wantDisplacement = u2.wantVelocity = u2.wantPhasePlane = false;
  ViewFigure view;
  const auto read = [&](const RunParameters& part, std::string title) -> PlotFigure {
    if (!part.wantDisplacement && !part.wantVelocity && !part.wantAcceleration && !part.wantPhasePlane) return {};
    try {
      return readPlotFigure(files, workDirectory, description, part, columns);
    } catch (const FatalError& error) {
      view.failures.push_back({std::move(title), error.what()});
      return {};
    }
  };
  std::string u01Titles;
  const std::pair<bool, const char*> u01Quantities[] = {
      {u01.wantDisplacement, "displacement"}, {u01.wantVelocity, "velocity"}, {u01.wantPhasePlane, "phase plane"}};
  for (const auto& [wanted, title] : u01Quantities) {
    if (wanted) u01Titles += (u01Titles.empty() ? "" : ", ") + std::string(title);
  }
  view.figure = read(u01, u01Titles);
  PlotFigure acceleration = read(u2, "acceleration");
  // The acceleration panel goes before the phase plane, the one panel whose x is not time.
  const auto phasePlane = std::find_if(view.figure.panels.begin(), view.figure.panels.end(),
                                       [](const PlotPanel& panel) { return !panel.xIsTime; });
  view.figure.panels.insert(phasePlane, std::make_move_iterator(acceleration.panels.begin()),
                            std::make_move_iterator(acceleration.panels.end()));
  return view;
}

}  // namespace qtv
