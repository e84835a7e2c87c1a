#include "outputs/plot_series.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "extraction/extraction_plan.h"
#include "extraction/run_pass.h"
#include "input/results_files.h"
#include "outputs/phase_plane_line.h"
#include "text/direction_text.h"
#include "text/float_bits.h"
#include "text/number_text.h"

namespace qtv {
namespace {

constexpr std::size_t kBytesPerPoint = 8;  // two floats
constexpr std::size_t kBytesPerColumn = 2 * kBytesPerPoint;
constexpr std::size_t kMinColumns = 16;

}  // namespace

// Which column a step's time falls in, and how many points a phase plane's line may hold.
class PlotSeries::Columns {
 public:
  Columns(double x0, double x1, std::size_t count, std::size_t lines)
      : x0_(x0),
        scale_(x1 > x0 ? static_cast<double>(count) / (x1 - x0) : 0),
        last_(count - 1),
        phasePoints_(std::max(2 * count, kPlotSeriesBytes / (kBytesPerPoint * std::max<std::size_t>(lines, 1)))) {}
  std::size_t of(float time) const {
    const double at = (static_cast<double>(time) - x0_) * scale_;
    return at > 0 ? std::min(static_cast<std::size_t>(at), last_) : 0;
  }
  std::size_t count() const { return last_ + 1; }
  std::size_t phasePoints() const { return phasePoints_; }

 private:
  double x0_, scale_;
  std::size_t last_;
  std::size_t phasePoints_;
};

namespace {

// One line of a time panel being reduced, column after column.
class LineReducer {
 public:
  void add(std::size_t column, float x, float y) {
    if (column != column_ || step_ == 0) {
      flush();
      column_ = column;
    }
    const Point point{x, y, step_++};
    line_.statistics.add(x, y);
    if (!isFiniteValue(x) || !isFiniteValue(y)) {
      ++line_.notFinite;
      if (!notFinite_) notFinite_ = point;
    } else {
      if (!low_ || y < low_->y) low_ = point;
      if (!high_ || y > high_->y) high_ = point;
    }
  }

  // The line as far as it has been fed, its last column too; more may be added after.
  PlotLine line(std::string label) const {
    PlotLine line = line_;
    appendColumn(line);
    line.label = std::move(label);
    return line;
  }
  // The whole line, moved out: nothing is added after.
  PlotLine take(std::string label) {
    flush();
    line_.label = std::move(label);
    return std::move(line_);
  }

 private:
  struct Point {
    float x, y;
    std::uint64_t step;
  };

  void flush() {
    appendColumn(line_);
    low_ = high_ = notFinite_ = std::nullopt;
  }

  // The column's points in step order.
  void appendColumn(PlotLine& line) const {
    std::optional<Point> points[] = {low_, high_, notFinite_};
    std::sort(std::begin(points), std::end(points), [](const auto& a, const auto& b) {
      return a && (!b || a->step < b->step);
    });
    std::uint64_t lastStep = ~std::uint64_t{0};
    for (const auto& point : points) {
      if (!point || point->step == lastStep) continue;
      line.x.push_back(point->x);
      line.y.push_back(point->y);
      lastStep = point->step;
    }
  }

  PlotLine line_;
  std::size_t column_ = 0;
  std::uint64_t step_ = 0;
  std::optional<Point> low_, high_, notFinite_;
};

// The panels of a plan in the order they are drawn.
struct PanelKind {
  Quantity quantity;
  const char* title;
  const char* xLabel;
};
constexpr PanelKind kPanels[] = {{Quantity::Displacement, "displacement", "time (s)"},
                                 {Quantity::Velocity, "velocity", "time (s)"},
                                 {Quantity::Acceleration, "acceleration", "time (s)"},
                                 {Quantity::PhasePlane, "phase plane: velocity against displacement", "displacement"}};

}  // namespace

// The lines of one node: for every wanted panel, one per chosen direction.
class PlotSeries::NodeLines final : public NodeOutput {
 public:
  NodeLines(std::int32_t node, const ExtractionPlan& plan, const Columns& columns, const QuantityLimits& limits)
      : node_(node), plan_(plan), columns_(columns), limits_(limits), limitCheck_(node, limits, plan.directions, plan.window.DT()) {
    for (const PanelKind& panel : kPanels) {
      if (!plan.wants(panel.quantity)) continue;
      panels_.push_back(panel.quantity);
      for (std::size_t d = 0; d < plan.directions.size(); ++d) {
        if (panel.quantity == Quantity::PhasePlane) {
          phaseLines_.emplace_back(columns.phasePoints(), columns.count());
        } else {
          lines_.emplace_back();
        }
      }
    }
  }

  void takeStep(const NodeStep& step) override {
    const std::size_t column = columns_.of(step.stepTime);
    std::size_t line = 0, phaseLine = 0;
    for (const Quantity quantity : panels_) {
      for (const std::size_t d : plan_.directions) {
        if (quantity == Quantity::PhasePlane) {
          phaseLines_[phaseLine++].add(step.displacement(d), step.velocity(d));
        } else {
          lines_[line++].add(column, step.stepTime, step.value(quantity, d));
        }
      }
    }
    limitCheck_.takeStep(step);
  }

  // Adds the node's lines of its panel number `panelIndex` (of `quantity`) to `panel`: copies of
  // them, or with `moveOut` the lines themselves, after which no step may be taken.
  void addLines(std::size_t panelIndex, Quantity quantity, PlotPanel& panel, bool moveOut) {
    const std::size_t first = panelIndex * plan_.directions.size();
    for (std::size_t d = 0; d < plan_.directions.size(); ++d) {
      const std::size_t direction = plan_.directions[d];
      std::string label = "node " + integerText(node_) + ' ' + directionLetter(static_cast<int>(direction) + 1);
      const auto lineOf = [&](auto& reducer) { return moveOut ? reducer.take(std::move(label)) : reducer.line(std::move(label)); };
      PlotLine& line = panel.lines.emplace_back(quantity == Quantity::PhasePlane ? lineOf(phaseLines_[d])
                                                                                 : lineOf(lines_[first + d]));
      for (std::size_t q = 0; q < 3; ++q) {
        if (kLimitedQuantities[q] == quantity) line.limit = limits_[q];
      }
      for (const LimitCrossing& crossing : limitCheck_.crossings()) {
        if (kLimitedQuantities[crossing.quantity] == quantity && crossing.direction == direction) line.crossing = crossing;
      }
    }
  }

 private:
  std::int32_t node_;
  const ExtractionPlan& plan_;
  const Columns& columns_;
  std::vector<Quantity> panels_;
  std::vector<LineReducer> lines_;  // of the time panels, panel after panel, direction after direction
  std::vector<PhasePlaneLine> phaseLines_;  // direction after direction
  QuantityLimits limits_;
  LimitCheck limitCheck_;
};

namespace {

// A whole pass's output: the series' sink of each node it opens. A pass opens the nodes in the
// order of the plan, the order of the series' sinks.
class PlotLinesOutput final : public PassOutput {
 public:
  explicit PlotLinesOutput(PlotSeries& series) : nodes_(series.chosenNodes()) {}
  std::size_t filesPerNode() const override { return 0; }
  NodeOutput& openNode(std::int32_t, FileLines) override { return static_cast<NodeOutput&>(*nodes_[opened_++].sink); }

 private:
  std::vector<ChosenNode> nodes_;
  std::size_t opened_ = 0;
};

}  // namespace

std::size_t plotColumns(std::size_t wanted, std::size_t lines) {
  const std::size_t affordable = kPlotSeriesBytes / (std::max<std::size_t>(lines, 1) * kBytesPerColumn);
  return std::max(std::min(wanted, affordable), kMinColumns);
}

PlotSeries::PlotSeries(const ExtractionPlan& plan, double time0, double time1, std::size_t columns,
                       const QuantityLimits& limits)
    : plan_(plan),
      columns_(std::make_unique<Columns>(time0, time1, plotColumns(columns, plan.nodes.size() * plan.historiesPerNode()),
                                         plan.nodes.size() * plan.historiesPerNode())),
      limits_(limits) {
  for (const std::int32_t node : plan_.nodes) nodes_.push_back(std::make_unique<NodeLines>(node, plan_, *columns_, limits_));
}

PlotSeries::~PlotSeries() = default;

std::vector<ChosenNode> PlotSeries::chosenNodes() {
  std::vector<ChosenNode> chosen;
  for (std::size_t n = 0; n < nodes_.size(); ++n) chosen.push_back({plan_.nodes[n], nodes_[n].get()});
  return chosen;
}

PlotFigure PlotSeries::figure() const { return collect(false); }

PlotFigure PlotSeries::takeFigure() && { return collect(true); }

PlotFigure PlotSeries::collect(bool moveOut) const {
  PlotFigure figure;
  for (const PanelKind& kind : kPanels) {
    if (!plan_.wants(kind.quantity)) continue;
    PlotPanel& panel = figure.panels.emplace_back(
        PlotPanel{kind.title, kind.xLabel, kind.quantity != Quantity::PhasePlane, {}, plan_.window.DT()});
    for (const auto& node : nodes_) node->addLines(figure.panels.size() - 1, kind.quantity, panel, moveOut);
  }
  return figure;
}

PlotFigure readPlotFigure(FileSystem& files, const std::string& workDirectory, const AnalysisDescription& description,
                          const RunParameters& parameters, std::size_t columns, PassProgress* progress) {
  const ExtractionPlan plan(description, parameters);
  PlotSeries series(plan, plan.window.stepTime(plan.window.firstStep()), parameters.tEnd, columns);
  ResultsFiles results(files, workDirectory, description.nodeCount, description.dofPerNode);
  PlotLinesOutput output(series);
  runPass(plan, results, output, MissingRecords::RefuseBeforeReading, {}, progress);
  // Moved, not copied: the lines of a figure may take a good part of the memory a plot uses.
  return std::move(series).takeFigure();
}

}  // namespace qtv
