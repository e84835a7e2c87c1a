#include "outputs/plot_series.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <algorithm>

#include "input/analysis_description.h"
#include "machine_file_system.h"
#include "work_directory_fixture.h"

namespace qtv {
namespace {

using test::CaseShape;
using test::WorkDirectoryFixture;

constexpr std::int64_t kSteps = 1001;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Of node k at step s: displacement x a wave with a spike at step 437, y NaN at steps 10 to 19;
// velocity x = s; accelerations 0.
float value(int file, std::int32_t node, std::int64_t step, int word) {
  const float s = static_cast<float>(step);
  if (file == 2) return 0;
  switch (word) {
    case 0: return step == 437 ? 50.0f : static_cast<float>(node) * std::sin(s * 0.05f);
    case 1: return step >= 10 && step < 20 ? kNaN : -s / 1000;
    case 2: return s;
    default: return 1;
  }
}

class PlotSeriesTest : public ::testing::Test {
 protected:
  PlotSeriesTest() {
    work.writeCase(CaseShape{.nodeCount = 2, .dofPerNode = 2, .DT = "0.01", .TT = "10.0", .stepCount = kSteps,
                             .storedSteps = kSteps},
                   value);
    parameters.tEnd = 10.0f;
    parameters.stepFrequency = 1;
    parameters.wantDisplacement = true;
    parameters.wantDirection = {true, true, false};
    parameters.selectedNodes = {2};
    parameters.selectedCount = 1;
  }
  PlotFigure read(std::size_t columns) {
    return readPlotFigure(files, work.path(), readAnalysisDescription(files, work.path()), parameters, columns);
  }

  WorkDirectoryFixture work;
  test::MachineFileSystem files;
  RunParameters parameters;
};

// With a column for every step, the line holds every step as it is.
TEST_F(PlotSeriesTest, ColumnsForEveryStepKeepEveryStep) {
  const PlotFigure figure = read(4096);
  ASSERT_EQ(figure.panels.size(), 1u);
  const PlotLine& x = figure.panels[0].lines.at(0);
  EXPECT_EQ(x.label, "node 2 x");
  ASSERT_EQ(x.y.size(), static_cast<std::size_t>(kSteps));
  for (std::int64_t s = 0; s < kSteps; ++s) {
    EXPECT_EQ(x.x[static_cast<std::size_t>(s)], static_cast<float>(s) * 0.01f);
    EXPECT_EQ(x.y[static_cast<std::size_t>(s)], value(1, 2, s, 0));
  }
}

// With 50 columns of some 20 steps each a line keeps each column's lowest and highest point
// in step order, and the first value that is not finite; its figures and its count of values
// that are not finite are those of every step.
TEST_F(PlotSeriesTest, FewColumnsKeepEachColumnsExtremesAndTheFiguresOfEveryStep) {
  const PlotFigure figure = read(50);
  const PlotLine& x = figure.panels[0].lines.at(0);
  const PlotLine& y = figure.panels[0].lines.at(1);
  EXPECT_LE(x.y.size(), 100u);
  const PlotLine every = completeLine("", read(4096).panels[0].lines[0].x, read(4096).panels[0].lines[0].y);
  for (std::size_t i = 0; i + 1 < x.x.size(); ++i) EXPECT_LT(x.x[i], x.x[i + 1]) << i;
  // Each kept point is a step of the line, and each column's extremes are kept.
  for (std::size_t i = 0; i < x.x.size(); ++i) {
    const auto s = static_cast<std::int64_t>(std::lround(x.x[i] / 0.01f));
    EXPECT_EQ(x.y[i], value(1, 2, s, 0)) << i;
  }
  // Of every column the lowest and the highest value are among its kept points.
  const auto columnOf = [](float time) { return std::min(static_cast<int>(static_cast<double>(time) * 5.0), 49); };
  for (int c = 0; c < 50; ++c) {
    float low = INFINITY, high = -INFINITY, keptLow = INFINITY, keptHigh = -INFINITY;
    for (std::int64_t s = 0; s < kSteps; ++s) {
      if (columnOf(static_cast<float>(s) * 0.01f) != c) continue;
      low = std::min(low, value(1, 2, s, 0)), high = std::max(high, value(1, 2, s, 0));
    }
    for (std::size_t i = 0; i < x.x.size(); ++i) {
      if (columnOf(x.x[i]) == c) keptLow = std::min(keptLow, x.y[i]), keptHigh = std::max(keptHigh, x.y[i]);
    }
    EXPECT_EQ(keptLow, low) << c;
    EXPECT_EQ(keptHigh, high) << c;
  }
  EXPECT_NE(std::find(x.y.begin(), x.y.end(), 50.0f), x.y.end());
  EXPECT_EQ(x.statistics.maximum(), every.statistics.maximum());
  EXPECT_EQ(x.statistics.maximumTime(), 4.37f);
  EXPECT_EQ(x.statistics.minimumTime(), every.statistics.minimumTime());
  EXPECT_EQ(x.statistics.rms(), every.statistics.rms());
  EXPECT_EQ(x.statistics.count(), kSteps);

  EXPECT_EQ(y.notFinite, 10u);
  EXPECT_EQ(y.statistics.notFiniteCount(), 10);
  EXPECT_EQ(std::count_if(y.y.begin(), y.y.end(), [](float v) { return std::isnan(v); }), 1);
  EXPECT_EQ(y.statistics.minimum(), -1.0f);
}

// The phase plane has no time to cut into columns: with 50 columns it keeps every step whose
// values are finite, in step order, and counts the others.
TEST_F(PlotSeriesTest, ThePhasePlaneKeepsEveryStep) {
  parameters.wantDisplacement = false;
  parameters.wantPhasePlane = true;
  const PlotFigure figure = read(50);
  ASSERT_EQ(figure.panels.size(), 1u);
  EXPECT_FALSE(figure.panels[0].xIsTime);
  const PlotLine& x = figure.panels[0].lines.at(0);
  const PlotLine& y = figure.panels[0].lines.at(1);
  ASSERT_EQ(x.x.size(), static_cast<std::size_t>(kSteps));
  ASSERT_EQ(x.y.size(), static_cast<std::size_t>(kSteps));
  for (std::int64_t s = 0; s < kSteps; ++s) {
    EXPECT_EQ(x.x[static_cast<std::size_t>(s)], value(1, 2, s, 0)) << s;
    EXPECT_EQ(x.y[static_cast<std::size_t>(s)], value(1, 2, s, 2)) << s;
  }
  EXPECT_EQ(x.notFinite, 0u);
  ASSERT_EQ(y.x.size(), static_cast<std::size_t>(kSteps - 10));
  EXPECT_EQ(y.x[10], value(1, 2, 20, 1));
  EXPECT_EQ(y.notFinite, 10u);
}

// The columns follow the picture until the lines would take more than their share of memory.
TEST(PlotColumns, FollowThePictureWithinTheMemoryOfTheLines) {
  EXPECT_EQ(plotColumns(1600, 30), 1600u);
  const std::size_t many = plotColumns(1600, 15'000);
  EXPECT_LT(many, 1600u);
  EXPECT_LE(many * 15'000 * 16, kPlotSeriesBytes);
  EXPECT_EQ(plotColumns(1600, 100'000'000), 16u);
}

}  // namespace
}  // namespace qtv
