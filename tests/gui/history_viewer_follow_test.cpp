// The history viewer following a run that the solver stand-in writes over time, on the
// offscreen platform: the plot grows as whole steps arrive and never shows a step being written.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <thread>

#include "case_plan.h"
#include "input/analysis_description.h"
#include "outputs/plot_series.h"
#include "platform/posix/inotify_notifier.h"
#include "platform/posix/posix_file_system.h"
#include "sample_case.h"
#include "solver_stand_in.h"
#include "temporary_directory.h"
#include "view/history_viewer.h"

namespace qtv {
namespace {

double secondsNow() {
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// What the viewer showed at one moment: per line of the first panel, its points.
struct Moment {
  std::vector<std::vector<std::pair<float, float>>> lines;
  std::string status;
  double axisEnd = 0;  // of the plot's time axis, shown whole
};

class HistoryViewerFollowTest : public ::testing::Test {
 protected:
  // A case of 6 nodes and 2 degrees of freedom, 1.5 s of 0.01 s steps (151 steps), written at
  // 100 steps a second in writes of 333 bytes, so a file mostly ends within a record.
  HistoryViewerFollowTest() {
    options.nodeCount = 6;
    options.dofPerNode = 2;
    options.duration = 1.5;
    pace.stepsPerSecond = 100;
    pace.chunkBytes = 333;
  }

  ~HistoryViewerFollowTest() override {
    viewer.reset();
    if (writer.joinable()) writer.join();
  }

  // Starts the stand-in, then the viewer on nodes 2 and 6, displacement and acceleration, x,
  // once the solver has begun.
  void startFollowing(const QuantityLimits& limits = {}) {
    writer = std::thread([this] {
      CaseOptions bigger = options;
      bigger.nodeCount += 3;
      const CasePlan other = planCase(bigger);
      writeCaseOverTime(planCase(options), folder, pace, &other);
    });
    while (!std::filesystem::exists(folder + "/u01.unf")) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    notifier = notifierOfFolder(folder);
    ASSERT_TRUE(notifier);
    source = std::make_unique<FollowSource>(FollowSource{*notifier, secondsNow, limits, stall});
    const AnalysisDescription description = readAnalysisDescription(files, folder);
    parameters.tEnd = description.TT;
    parameters.stepFrequency = 1;
    parameters.wantDisplacement = parameters.wantAcceleration = true;
    parameters.wantDirection[0] = true;
    parameters.selectedNodes = {2, 6};
    parameters.selectedCount = 2;
    viewer = std::make_unique<HistoryViewer>(files, folder, description, parameters, source.get());
    viewer->resize(1200, 800);
    viewer->show();
  }

  // What the viewer shows, every 50 ms until the follow has ended.
  std::vector<Moment> watchToTheEnd() {
    std::vector<Moment> moments;
    QElapsedTimer clock;
    clock.start();
    while (viewer->reading() && clock.elapsed() < 30'000) {
      QApplication::processEvents(QEventLoop::AllEvents, 50);
      moments.push_back(now());
    }
    EXPECT_FALSE(viewer->reading());
    QApplication::processEvents();
    moments.push_back(now());
    return moments;
  }

  Moment now() const {
    Moment moment;
    moment.status = viewer->followStatus().text().toStdString();
    const auto& panels = viewer->plot().figure().panels;
    if (panels.empty()) return moment;
    moment.axisEnd = viewer->plot().timeTo();
    for (const PlotLine& line : panels[0].lines) {
      auto& points = moment.lines.emplace_back();
      for (std::size_t i = 0; i < line.x.size(); ++i) points.emplace_back(line.x[i], line.y[i]);
    }
    return moment;
  }

  // The value of each line of the first panel at every step of the complete files.
  std::vector<std::map<float, float>> completeValues() {
    const AnalysisDescription description = readAnalysisDescription(files, folder);
    const PlotFigure figure = readPlotFigure(files, folder, description, parameters, 100'000);
    std::vector<std::map<float, float>> values;
    for (const PlotLine& line : figure.panels[0].lines) {
      auto& byTime = values.emplace_back();
      for (std::size_t i = 0; i < line.x.size(); ++i) byTime[line.x[i]] = line.y[i];
    }
    return values;
  }

  // Every point shown at every moment is a step of the complete files with its value there.
  void expectOnlyWholeSteps(const std::vector<Moment>& moments) {
    const auto values = completeValues();
    for (const Moment& moment : moments) {
      for (std::size_t l = 0; l < moment.lines.size(); ++l) {
        for (const auto& [time, value] : moment.lines[l]) {
          const auto at = values[l].find(time);
          ASSERT_NE(at, values[l].end()) << "t = " << time;
          ASSERT_EQ(at->second, value) << "t = " << time << " at: " << moment.status;
        }
      }
    }
  }

  test::TemporaryDirectory scratch;
  const std::string folder = scratch.file("run");
  PosixFileSystem files;
  CaseOptions options;
  SolverPace pace;
  std::optional<double> stall;
  RunParameters parameters;
  std::thread writer;
  std::unique_ptr<ChangeNotifier> notifier;
  std::unique_ptr<FollowSource> source;
  std::unique_ptr<HistoryViewer> viewer;
};

std::size_t pointsOf(const Moment& moment) { return moment.lines.empty() ? 0 : moment.lines[0].size(); }

TEST_F(HistoryViewerFollowTest, TheLinesGrowAsTheStepsArriveAndEndComplete) {
  startFollowing();
  const std::vector<Moment> moments = watchToTheEnd();
  writer.join();
  // The time axis spans the whole analysis from the first look on.
  for (const Moment& moment : moments) {
    if (!moment.lines.empty()) {
      EXPECT_FLOAT_EQ(static_cast<float>(moment.axisEnd), 1.5f);
    }
  }

  std::vector<std::size_t> counts;
  for (const Moment& moment : moments) {
    if (counts.empty() || pointsOf(moment) != counts.back()) counts.push_back(pointsOf(moment));
  }
  EXPECT_GE(counts.size(), 4u) << "the plot should have grown in several looks";
  EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
  expectOnlyWholeSteps(moments);
  // The end: every step, the axis unchanged, and the status says so.
  const Moment& last = moments.back();
  ASSERT_EQ(last.lines.size(), 2u);
  EXPECT_EQ(last.lines[0].back().first, 1.5f);
  EXPECT_EQ(last.status.rfind("step 151 of 151, t = 1.5 of 1.5 s, ", 0), 0u) << last.status;
  EXPECT_NE(last.status.find(", complete"), std::string::npos) << last.status;
  EXPECT_EQ(viewer->peakTable().model()->rowCount(), 4);
}

TEST_F(HistoryViewerFollowTest, ARestartIsSaidAndThePlotStartsOver) {
  pace.event = SolverEvent{90, SolverEventKind::Restart};
  startFollowing();
  const std::vector<Moment> moments = watchToTheEnd();
  writer.join();

  // Once the files were cut back, the lines held fewer steps than before.
  bool startedOver = false;
  for (std::size_t m = 1; m < moments.size(); ++m) startedOver = startedOver || pointsOf(moments[m]) < pointsOf(moments[m - 1]);
  EXPECT_TRUE(startedOver);
  expectOnlyWholeSteps(moments);
  const std::string& status = moments.back().status;
  EXPECT_NE(status.find(", complete, restarted: u01.unf shrank from "), std::string::npos) << status;
  EXPECT_EQ(moments.back().lines[0].back().first, 1.5f);
}

// comdin.dat written again with the same content, as a solver or a copy does, changes nothing.
TEST_F(HistoryViewerFollowTest, TheSameDescriptionWrittenAgainChangesNothing) {
  pace.event = SolverEvent{60, SolverEventKind::RewriteDescription};
  startFollowing();
  const std::vector<Moment> moments = watchToTheEnd();
  writer.join();
  expectOnlyWholeSteps(moments);
  const std::string& status = moments.back().status;
  EXPECT_EQ(status.rfind("step 151 of 151, t = 1.5 of 1.5 s, ", 0), 0u) << status;
  EXPECT_EQ(status.find("restarted"), std::string::npos) << status;
}

// The follow ends, saying why, on a model the choice does not fit and on a stall.
TEST_F(HistoryViewerFollowTest, AnotherModelOrAStallEndsTheFollowSayingWhy) {
  const struct {
    SolverEventKind event;
    std::string problem;
  } cases[] = {
      {SolverEventKind::SwapDescriptionFirst,
       folder + "/comdin.dat now describes another model (9 nodes, 2 degrees of freedom): open the viewer again"},
      {SolverEventKind::CutRecord, folder + ": stalled: nothing arrived for 1 s, since "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.problem);
    viewer.reset();
    std::filesystem::remove_all(folder);
    pace.event = SolverEvent{60, c.event};
    stall = 1.0;
    startFollowing();
    watchToTheEnd();
    writer.join();
    EXPECT_EQ(viewer->problem().text().toStdString().substr(0, c.problem.size()), c.problem);
  }
}

TEST_F(HistoryViewerFollowTest, AHistoryBeyondItsLimitIsMarkedAndNamed) {
  // A bound between the largest displacements of nodes 2 and 6, from the same case written whole.
  const std::string whole = scratch.file("whole");
  writeSampleCase(planCase(options), whole);
  parameters.tEnd = 1.5f;
  parameters.stepFrequency = 1;
  parameters.wantDisplacement = true;
  parameters.wantDirection[0] = true;
  parameters.selectedNodes = {2, 6};
  parameters.selectedCount = 2;
  const PlotFigure complete = readPlotFigure(files, whole, readAnalysisDescription(files, whole), parameters, 100'000);
  const float low = std::fabs(complete.panels[0].lines[0].statistics.peakValue());
  const float top = std::fabs(complete.panels[0].lines[1].statistics.peakValue());
  ASSERT_GT(top, low * 1.2f);
  const float limit = (top + low) / 2;

  startFollowing({limit, std::nullopt, std::nullopt});
  watchToTheEnd();
  const PlotPanel& displacement = viewer->plot().figure().panels[0];
  EXPECT_EQ(displacement.lines[0].limit, limit);
  EXPECT_FALSE(viewer->plot().figure().panels[1].lines[0].limit);
  ASSERT_EQ(displacement.lines.size(), 2u);
  EXPECT_FALSE(displacement.lines[0].crossing);
  ASSERT_TRUE(displacement.lines[1].crossing);
  const LimitCrossing crossing = *displacement.lines[1].crossing;
  // The first step of node 6 beyond the limit.
  const auto values = completeValues();
  const auto first = std::find_if(values[1].begin(), values[1].end(), [&](const auto& v) { return std::fabs(v.second) > limit; });
  ASSERT_NE(first, values[1].end());
  EXPECT_EQ(crossing.time, first->first);
  EXPECT_EQ(crossing.value, first->second);
  EXPECT_EQ(viewer->limitsExceeded().text().toStdString(), "limit exceeded: " + limitExceededText(crossing));
  EXPECT_EQ(limitExceededText(crossing).rfind("node 6 displacement x = ", 0), 0u);
}

TEST_F(HistoryViewerFollowTest, FollowingTheEndKeepsTheLatestStepsInView) {
  startFollowing();
  QElapsedTimer clock;
  clock.start();
  while (pointsOf(now()) == 0 && clock.elapsed() < 20'000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  // Zoomed in while it grows: the zoom stays as the steps arrive.
  viewer->plot().setTimeRange(0.2, 0.4);
  while (pointsOf(now()) < 40 && clock.elapsed() < 20'000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_DOUBLE_EQ(viewer->plot().timeFrom(), 0.2);
  EXPECT_DOUBLE_EQ(viewer->plot().timeTo(), 0.4);
  // Follow the end (its key F; the offscreen platform delivers no shortcuts): the same span,
  // at the latest step, as they keep arriving.
  EXPECT_EQ(viewer->followEndBox().shortcut(), QKeySequence(Qt::Key_F));
  QTest::mouseClick(&viewer->followEndBox(), Qt::LeftButton);
  EXPECT_TRUE(viewer->followEndBox().isChecked());
  EXPECT_NEAR(viewer->plot().timeTo() - viewer->plot().timeFrom(), 0.2, 1e-6);
  watchToTheEnd();
  EXPECT_NEAR(viewer->plot().timeTo(), 1.5, 1e-6);
  EXPECT_NEAR(viewer->plot().timeTo() - viewer->plot().timeFrom(), 0.2, 1e-6);
  // Turned on over the whole axis, it shows the latest tenth of it.
  QTest::mouseClick(&viewer->followEndBox(), Qt::LeftButton);
  viewer->plot().showWholeRange();
  QTest::mouseClick(&viewer->followEndBox(), Qt::LeftButton);
  EXPECT_NEAR(viewer->plot().timeFrom(), 1.35, 1e-6);
  EXPECT_NEAR(viewer->plot().timeTo(), 1.5, 1e-6);
}

}  // namespace
}  // namespace qtv
