// The history viewer on the sample case, driven as a user would on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QWheelEvent>
#include <filesystem>
#include <fstream>

#include "case_plan.h"
#include "outputs/plot_series.h"
#include "input/analysis_description.h"
#include "platform/posix/posix_file_system.h"
#include "sample_case.h"
#include "temporary_directory.h"
#include "text/number_text.h"
#include "view/history_viewer.h"

namespace qtv {
namespace {

using test::TemporaryDirectory;

class HistoryViewerTest : public ::testing::Test {
 protected:
  HistoryViewerTest() {
    writeSampleCase(planCase(CaseOptions{}), work.path());
    viewer = std::make_unique<HistoryViewer>(files, work.path(), readAnalysisDescription(files, work.path()));
    viewer->resize(1200, 800);
    viewer->show();
    QApplication::processEvents();
  }

  QImage drawn() { return viewer->plot().grab().toImage(); }

  // The node's values of a quantity (0 displacement, 2 acceleration) in a direction at every
  // step, read on their own: more columns than steps keep every step.
  std::vector<float> values(std::int32_t node, int quantity, int direction) {
    RunParameters parameters;
    parameters.tEnd = 10, parameters.stepFrequency = 1;
    parameters.wantDisplacement = quantity == 0;
    parameters.wantAcceleration = quantity == 2;
    parameters.wantDirection = {true, true, true};
    parameters.selectedNodes = {node};
    parameters.selectedCount = 1;
    const PlotFigure figure =
        readPlotFigure(files, work.path(), readAnalysisDescription(files, work.path()), parameters, 4096);
    return figure.panels.at(0).lines.at(static_cast<std::size_t>(direction)).y;
  }

  std::vector<std::string> labels(std::size_t panel) {
    std::vector<std::string> names;
    for (const auto& line : viewer->plot().figure().panels.at(panel).lines) names.push_back(line.label);
    return names;
  }

  PosixFileSystem files;
  TemporaryDirectory work;
  std::unique_ptr<HistoryViewer> viewer;
};

TEST_F(HistoryViewerTest, OpensOnTheFirstNodeWithItsPeaks) {
  ASSERT_EQ(viewer->plot().figure().panels.size(), 1u);
  EXPECT_EQ(labels(0), std::vector<std::string>{"node 2 z"});
  EXPECT_EQ(viewer->plot().timeFrom(), 0);
  EXPECT_EQ(viewer->plot().timeTo(), 10.0f);
  const auto z = values(2, 0, 2);
  ASSERT_EQ(z.size(), 1001u);
  ASSERT_EQ(viewer->peakTable().rowCount(), 1);
  EXPECT_EQ(viewer->peakTable().item(0, 2)->text().toStdString(), shortestText(*std::max_element(z.begin(), z.end())));
  EXPECT_EQ(viewer->peakTable().item(0, 4)->text().toStdString(), shortestText(*std::min_element(z.begin(), z.end())));
  EXPECT_TRUE(viewer->problem().text().isEmpty());
}

TEST_F(HistoryViewerTest, TogglesAndTypedNodesChangeWhatIsDrawn) {
  const QImage before = drawn();
  viewer->quantityBox(2).click();  // acceleration
  viewer->directionBox(0).click();  // x
  ASSERT_EQ(viewer->plot().figure().panels.size(), 2u);
  EXPECT_EQ(viewer->plot().figure().panels[1].title, "acceleration");
  EXPECT_EQ(labels(1), (std::vector<std::string>{"node 2 x", "node 2 z"}));
  EXPECT_NE(drawn(), before);
  EXPECT_EQ(viewer->peakTable().rowCount(), 4);

  QTest::keyClicks(&viewer->nodeText(), "6, 10-11");
  QTest::keyClick(&viewer->nodeText(), Qt::Key_Return);
  EXPECT_EQ(labels(0), (std::vector<std::string>{"node 6 x", "node 6 z", "node 10 x", "node 10 z", "node 11 x", "node 11 z"}));
  EXPECT_EQ(viewer->plot().figure().panels[1].lines[2].y, values(10, 2, 0));

  // Node 7 is a restrained base node: the list does not offer it, and the choice stays.
  viewer->nodeText().clear();
  QTest::keyClicks(&viewer->nodeText(), "7");
  QTest::keyClick(&viewer->nodeText(), Qt::Key_Return);
  EXPECT_FALSE(viewer->problem().text().isEmpty());
  EXPECT_EQ(labels(0).size(), 6u);
}

TEST_F(HistoryViewerTest, WheelAndRubberBandZoomAndDoubleClickShowsAll) {
  PlotView& plot = viewer->plot();
  const QImage whole = drawn();
  const QRectF area = dataArea(plot.panelFrame(0));
  const QPointF middle = area.center();
  QWheelEvent wheel(middle, plot.mapToGlobal(middle), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(&plot, &wheel);
  EXPECT_NEAR(plot.timeTo() - plot.timeFrom(), 10 * 0.64, 1e-9);
  EXPECT_NEAR((plot.timeFrom() + plot.timeTo()) / 2, 5, 0.05);
  EXPECT_NE(drawn(), whole);

  QTest::mouseDClick(&plot, Qt::LeftButton, {}, middle.toPoint());
  EXPECT_EQ(plot.timeTo() - plot.timeFrom(), 10.0f);

  // A band from a quarter to a half of the width: 2.5 s to 5 s.
  const int y = static_cast<int>(middle.y());
  const QPoint from(static_cast<int>(area.left() + area.width() / 4), y), to(static_cast<int>(area.left() + area.width() / 2), y);
  QTest::mousePress(&plot, Qt::RightButton, {}, from);
  QTest::mouseMove(&plot, to);
  QTest::mouseRelease(&plot, Qt::RightButton, {}, to);
  EXPECT_NEAR(plot.timeFrom(), 2.5, 0.02);
  EXPECT_NEAR(plot.timeTo(), 5, 0.02);

  // A drag to the left by a quarter of the width moves the window a quarter of its length on.
  QTest::mousePress(&plot, Qt::LeftButton, {}, to);
  QTest::mouseMove(&plot, from);
  QTest::mouseRelease(&plot, Qt::LeftButton, {}, from);
  EXPECT_NEAR(plot.timeFrom(), 3.125, 0.02);
  EXPECT_NEAR(plot.timeTo(), 5.625, 0.02);
}

TEST_F(HistoryViewerTest, ReadoutShowsEachLinesValueAtTheNearestStep) {
  const auto z = values(2, 0, 2);
  // 2.186 s lies nearest to step 219 (2.19 s).
  EXPECT_EQ(viewer->plot().readoutAt(0, 2.186).toStdString(),
            "displacement at t = 2.186 s:   node 2 z = " + shortestText(z[219]) + " at " + shortestText(219 * 0.01f) + " s");
  const QRectF area = dataArea(viewer->plot().panelFrame(0));
  QTest::mouseMove(&viewer->plot(), QPoint(static_cast<int>(area.center().x()), static_cast<int>(area.center().y())));
  EXPECT_TRUE(viewer->readout().text().startsWith("displacement at t = ")) << viewer->readout().text().toStdString();
  EXPECT_TRUE(viewer->readout().text().contains("node 2 z = ")) << viewer->readout().text().toStdString();
}

TEST_F(HistoryViewerTest, ExportWritesThePictureAndTheLinesShown) {
  viewer->plot().setTimeRange(1, 2);
  viewer->exportPicture(work.file("view.png"));
  viewer->exportPicture(work.file("view.svg"));
  QImage picture;
  ASSERT_TRUE(picture.load(QString::fromStdString(work.file("view.png"))));
  EXPECT_EQ(picture.size(), viewer->plot().size());
  EXPECT_GT(std::filesystem::file_size(work.file("view.svg")), 1000u);

  // The window as a person sees it, kept for review.
  ASSERT_TRUE(QDir().mkpath(QTV_ARTIFACT_DIR));
  EXPECT_TRUE(viewer->grab().save(QStringLiteral(QTV_ARTIFACT_DIR "/history_viewer.png")));

  viewer->exportCsv(work.file("lines.csv"));
  std::ifstream in(work.file("lines.csv"), std::ios::binary);
  std::string header, row;
  std::getline(in, header);
  EXPECT_EQ(header, "time,displacement node 2 z\r");
  const auto z = values(2, 0, 2);
  std::vector<std::string> rows;
  while (std::getline(in, row)) rows.push_back(row);
  // Steps 100 to 200: the times 1 to 2 s.
  ASSERT_EQ(rows.size(), 101u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::int64_t step = 100 + static_cast<std::int64_t>(i);
    EXPECT_EQ(rows[i], shortestText(static_cast<float>(step) * 0.01f) + "," + shortestText(z[static_cast<std::size_t>(step)]) + "\r");
  }
}

}  // namespace
}  // namespace qtv
