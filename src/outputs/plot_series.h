#pragma once
// The chosen histories as the lines of a plot, reduced while they are read so that memory
// follows the picture, not the number of steps: the window's time is cut into columns, and of
// each column a line keeps its lowest and its highest point (in step order, with their own
// times), so a polyline through them covers the pixels the whole line covers when a column is
// no wider than a pixel. A column of one or two steps keeps them all. Of the values that are not
// finite each column keeps the first (the painter marks where they lie) and the line counts
// them all. The phase plane, which has no time axis to cut, keeps every step whose values are
// finite; only a line longer than its share of memory (at least two points a column) is thinned,
// dropping a point only within half a pixel of the kept path.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "extraction/extraction_pass.h"
#include "extraction/extraction_plan.h"
#include "outputs/limit_check.h"
#include "outputs/plot_figure.h"
#include "extraction/run_parameters.h"
#include "input/analysis_description.h"
#include "platform/file_system.h"

namespace qtv {

// What the reduced lines of a figure may take: 16 bytes a column of a line.
inline constexpr std::size_t kPlotSeriesBytes = std::size_t{96} << 20;

// The columns each line is cut into: `wanted` (the width of the picture, or more for zooming
// in), fewer when that many columns of `lines` lines would exceed kPlotSeriesBytes, at least 16.
std::size_t plotColumns(std::size_t wanted, std::size_t lines);

// The reduced lines of a plan's histories, fed step by step by a whole pass or by a followed
// run as the steps arrive, and the figure they make so far, taken at any time. The columns cut
// the whole window from the start, so a growing run is cut as the complete one is.
class PlotSeries {
 public:
  // Cuts time0..time1 into plotColumns(columns, ...) columns. With `limits`, each line of a
  // limited quantity carries its limit and where it first went beyond it.
  PlotSeries(const ExtractionPlan& plan, double time0, double time1, std::size_t columns,
             const QuantityLimits& limits = {});
  PlotSeries(const PlotSeries&) = delete;
  PlotSeries& operator=(const PlotSeries&) = delete;
  ~PlotSeries();

  // The sink of each of the plan's nodes, in its order; they live as long as the series.
  std::vector<ChosenNode> chosenNodes();
  // Panels and lines as readPlotFigure gives them, of the steps taken so far.
  PlotFigure figure() const;
  // The same once every step is taken, the lines moved out of the series.
  PlotFigure takeFigure() &&;

 private:
  // The lines copied, or with `moveOut` moved (the nodes' sinks are the series' own).
  PlotFigure collect(bool moveOut) const;
  class Columns;
  class NodeLines;
  ExtractionPlan plan_;
  std::unique_ptr<Columns> columns_;
  QuantityLimits limits_;
  std::vector<std::unique_ptr<NodeLines>> nodes_;
};

// One panel per wanted quantity in the order displacement, velocity, acceleration, phase plane
// (velocity against displacement); in each, one line per chosen node (in the order of the
// selection) and chosen direction, labelled "node 12 x"; from the run's one pass over the work
// directory's results files. Throws FatalError naming a file that cannot serve.
PlotFigure readPlotFigure(FileSystem& files, const std::string& workDirectory, const AnalysisDescription& description,
                          const RunParameters& parameters, std::size_t columns, PassProgress* progress = nullptr);

}  // namespace qtv
