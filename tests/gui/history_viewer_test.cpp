// The history viewer on the sample case, driven as a user would on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#include "text/step_time_text.h"
#include "case_plan.h"
#include "dialog/node_selection.h"
#include "commands/view_start.h"
#include "gui_test_support.h"
#include "outputs/plot_series.h"
#include "input/analysis_description.h"
#include "platform/posix/posix_file_system.h"
#include "platform/program_end.h"
#include "scripted_platform.h"
#include "sample_case.h"
#include "temporary_directory.h"
#include "text/number_text.h"
#include "view/history_viewer.h"
#include "view/reading_progress.h"
#include "view/view_figure.h"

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
    settle();
  }

  // Lets the reading of the results end and the picture of its figure be drawn. A reading's
  // end may still change the layout, so the plot's size and its picture: settled is quiet for
  // some turns of the event loop.
  void settle() {
    QElapsedTimer clock;
    clock.start();
    for (int quiet = 0; quiet < 3 && clock.elapsed() < 20'000;) {
      QApplication::processEvents(QEventLoop::AllEvents, 10);
      quiet = viewer->reading() || viewer->plot().drawing() ? 0 : quiet + 1;
    }
    ASSERT_FALSE(viewer->reading());
    ASSERT_FALSE(viewer->plot().drawing());
  }

  void typeNodes(const char* text) {
    viewer->nodeText().clear();
    QTest::keyClicks(&viewer->nodeText(), text);
    QTest::keyClick(&viewer->nodeText(), Qt::Key_Return);
    settle();
  }

  QImage drawn() {
    settle();
    return viewer->plot().grab().toImage();
  }

  // The plot drawn straight on this thread, as an export draws it.
  QImage drawnDirectly() {
    PlotView& plot = viewer->plot();
    QImage image(plot.size() * plot.devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(plot.devicePixelRatioF());
    QPainter painter(&image);
    plot.paintPanels(painter, plot.rect());
    return image;
  }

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
  const QAbstractItemModel& peaks = *viewer->peakTable().model();
  ASSERT_EQ(peaks.rowCount(), 1);
  EXPECT_EQ(peaks.index(0, 0).data().toString().toStdString(), "node 2 z");
  EXPECT_EQ(peaks.index(0, 2).data().toString().toStdString(), readableText(*std::max_element(z.begin(), z.end())));
  EXPECT_EQ(peaks.index(0, 4).data().toString().toStdString(), readableText(*std::min_element(z.begin(), z.end())));
  EXPECT_EQ(peaks.headerData(6, Qt::Horizontal).toString().toStdString(), "|peak|");
  EXPECT_TRUE(viewer->problem().text().isEmpty());
}

TEST_F(HistoryViewerTest, TogglesAndTypedNodesChangeWhatIsDrawn) {
  const QImage before = drawn();
  viewer->quantityBox(2).click();  // acceleration
  viewer->directionBox(0).click();  // x
  settle();
  ASSERT_EQ(viewer->plot().figure().panels.size(), 2u);
  EXPECT_EQ(viewer->plot().figure().panels[1].title, "acceleration");
  EXPECT_EQ(labels(1), (std::vector<std::string>{"node 2 x", "node 2 z"}));
  EXPECT_NE(drawn(), before);
  EXPECT_EQ(viewer->peakTable().model()->rowCount(), 4);

  typeNodes("6, 10-11");
  EXPECT_EQ(labels(0), (std::vector<std::string>{"node 6 x", "node 6 z", "node 10 x", "node 10 z", "node 11 x", "node 11 z"}));
  EXPECT_EQ(viewer->plot().figure().panels[1].lines[2].y, values(10, 2, 0));

  // Node 7 is a restrained base node: the list does not offer it, and the choice stays.
  typeNodes("7");
  EXPECT_FALSE(viewer->problem().text().isEmpty());
  EXPECT_EQ(labels(0).size(), 6u);

  // A choice of no node is refused as every front-end refuses it: nothing drawn, and why.
  viewer->nodeList().clearSelection();
  settle();
  EXPECT_TRUE(viewer->plot().figure().panels.empty());
  EXPECT_EQ(viewer->peakTable().model()->rowCount(), 0);
  EXPECT_EQ(viewer->problem().text().toStdString(), "No Node has been selected");
  typeNodes("6");
  EXPECT_EQ(labels(0), (std::vector<std::string>{"node 6 x", "node 6 z"}));
  EXPECT_TRUE(viewer->problem().text().isEmpty());
}

TEST_F(HistoryViewerTest, WheelAndRubberBandZoomAndDoubleClickShowsAll) {
  PlotView& plot = viewer->plot();
  const QImage whole = drawn();
  const QRectF area = plot.dataAreaOf(0);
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

TEST_F(HistoryViewerTest, ReadoutShowsTheNearestLinesValueAtTheNearestStep) {
  const auto z = values(2, 0, 2);
  // 2.186 s lies nearest to step 219 (2.19 s).
  EXPECT_EQ(viewer->plot().readoutAt(0, 2.186, 0).toStdString(),
            "displacement at t = 2.186 s: node 2 z = " + readableText(z[219]) + " at " + readableText(219 * 0.01f) + " s");
  // Of several lines, the one whose value at that step lies nearest to the cursor's.
  typeNodes("2,6");
  const auto six = values(6, 0, 2);
  for (const auto& [value, node, line] : {std::tuple{z[219], "node 2 z", &z}, std::tuple{six[219], "node 6 z", &six}}) {
    EXPECT_EQ(viewer->plot().readoutAt(0, 2.186, value).toStdString(),
              "displacement at t = 2.186 s: " + std::string(node) + " = " + readableText((*line)[219]) + " at " +
                  readableText(219 * 0.01f) + " s (nearest of 2 lines)");
  }
  const QRectF area = viewer->plot().dataAreaOf(0);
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
    EXPECT_EQ(rows[i], stepTimeText(step, 0.01f) + "," + shortestText(z[static_cast<std::size_t>(step)]) + "\r");
  }
}

// Every node in every direction and quantity: the readout stays one line and the plot keeps
// its height; each panel's legend ends with "+N more" for the lines it has no room for.
TEST_F(HistoryViewerTest, ManyLinesKeepTheReadoutOneLineAndTheLegendBounded) {
  const int readoutHeight = viewer->readout().height(), plotHeight = viewer->plot().height();
  for (int q = 1; q < 4; ++q) viewer->quantityBox(q).click();
  for (int d = 0; d < 2; ++d) viewer->directionBox(d).click();
  typeNodes("all");
  PlotView& plot = viewer->plot();
  ASSERT_EQ(plot.figure().panels.size(), 4u);
  const std::size_t lines = plot.figure().panels[0].lines.size();
  ASSERT_GE(lines, 30u);
  const QRectF area = plot.dataAreaOf(0);
  QTest::mouseMove(&plot, area.center().toPoint());
  QApplication::processEvents();
  EXPECT_TRUE(viewer->readout().text().endsWith(QString(" (nearest of %1 lines)").arg(lines))) << viewer->readout().text().toStdString();
  EXPECT_EQ(viewer->readout().height(), readoutHeight);
  EXPECT_EQ(plot.height(), plotHeight);
  for (std::size_t p = 0; p < 4; ++p) {
    const auto rows = legendRows(plot.figure().panels[p], plot.dataAreaOf(p).height());
    ASSERT_GE(rows.size(), 2u) << p;
    EXPECT_LT(rows.size(), lines) << p;
    EXPECT_EQ(rows.back(), QString("+%1 more").arg(lines - (rows.size() - 1))) << p;
    // The legend lies beside the data, within the panel.
    EXPECT_LT(plot.dataAreaOf(p).right() + legendWidth(plot.figure().panels[p]), plot.panelFrame(p).right()) << p;
  }
  ASSERT_TRUE(QDir().mkpath(QTV_ARTIFACT_DIR));
  EXPECT_TRUE(viewer->grab().save(QStringLiteral(QTV_ARTIFACT_DIR "/history_viewer_many_lines.png")));
}

TEST_F(HistoryViewerTest, KeysZoomAndPanTheFocusedPlot) {
  PlotView& plot = viewer->plot();
  EXPECT_EQ(plot.focusPolicy(), Qt::StrongFocus);
  EXPECT_TRUE(viewer->gestureHint().text().contains("Wheel"));
  for (const char* gesture : {"drag", "right-drag", "double-click", "Home", "Escape", "arrows", "+ and -"}) {
    EXPECT_TRUE(viewer->gestureHint().text().contains(gesture)) << gesture;
  }
  QTest::keyClick(&plot, Qt::Key_Plus);
  EXPECT_NEAR(plot.timeFrom(), 1, 1e-6);
  EXPECT_NEAR(plot.timeTo(), 9, 1e-6);
  QTest::keyClick(&plot, Qt::Key_Right);
  EXPECT_NEAR(plot.timeFrom(), 1.8, 1e-6);
  EXPECT_NEAR(plot.timeTo(), 9.8, 1e-6);
  QTest::keyClick(&plot, Qt::Key_Left);
  QTest::keyClick(&plot, Qt::Key_Left);
  EXPECT_NEAR(plot.timeFrom(), 0.2, 1e-6);
  QTest::keyClick(&plot, Qt::Key_Minus);
  EXPECT_NEAR(plot.timeTo() - plot.timeFrom(), 10, 1e-6);
  QTest::keyClick(&plot, Qt::Key_Plus);
  QTest::keyClick(&plot, Qt::Key_Home);
  EXPECT_EQ(plot.timeFrom(), 0);
  EXPECT_EQ(plot.timeTo(), 10.0f);

  // Escape in the middle of a drag puts the time back as it was.
  QTest::keyClick(&plot, Qt::Key_Plus);
  const QRectF area = plot.dataAreaOf(0);
  const QPoint from = area.center().toPoint(), to = from - QPoint(static_cast<int>(area.width() / 16), 0);
  QTest::mousePress(&plot, Qt::LeftButton, {}, from);
  QTest::mouseMove(&plot, to);
  EXPECT_GT(plot.timeFrom(), 1.1);
  QTest::keyClick(&plot, Qt::Key_Escape);
  QTest::mouseRelease(&plot, Qt::LeftButton, {}, to);
  EXPECT_NEAR(plot.timeFrom(), 1, 1e-6);
  EXPECT_NEAR(plot.timeTo(), 9, 1e-6);
}

// Names without an ending get the kind's; the window says where each file went.
TEST_F(HistoryViewerTest, ExportAddsTheEndingAndTellsWhereItWrote) {
  EXPECT_EQ(viewer->exportCsv(work.file("lines")), work.file("lines.csv"));
  EXPECT_EQ(viewer->exportCsv(work.file("kept.CSV")), work.file("kept.CSV"));
  EXPECT_EQ(viewer->exportPicture(work.file("view")), work.file("view.png"));
  EXPECT_EQ(viewer->exportPicture(work.file("view.pdf")), work.file("view.pdf"));
  for (const char* name : {"lines.csv", "kept.CSV", "view.png", "view.pdf"}) EXPECT_TRUE(std::filesystem::exists(work.file(name))) << name;
  std::ifstream pdf(work.file("view.pdf"), std::ios::binary);
  std::string start(4, ' ');
  pdf.read(start.data(), 4);
  EXPECT_EQ(start, "%PDF");

  QPushButton* csvButton = nullptr;
  for (auto* button : viewer->findChildren<QPushButton*>()) {
    if (button->text().startsWith("Export lines")) csvButton = button;
  }
  ASSERT_NE(csvButton, nullptr);
  test::whenModalShown([&](QWidget* window) {
    auto* dialog = qobject_cast<QFileDialog*>(window);
    ASSERT_NE(dialog, nullptr);
    dialog->selectFile(QString::fromStdString(work.file("asked")));
    QMetaObject::invokeMethod(dialog, "accept");
  });
  csvButton->click();
  EXPECT_TRUE(std::filesystem::exists(work.file("asked.csv")));
  EXPECT_EQ(viewer->status().text().toStdString(), "Written: " + work.file("asked.csv"));
}

// A results file too short for the window takes away only its own panel, which tells why.
TEST_F(HistoryViewerTest, AShortResultsFileFailsOnlyItsOwnPanel) {
  std::filesystem::resize_file(work.file("u2.unf"), 1000);
  viewer->quantityBox(2).click();  // acceleration, from u2.unf
  settle();
  PlotView& plot = viewer->plot();
  ASSERT_EQ(plot.figure().panels.size(), 1u);
  EXPECT_EQ(plot.figure().panels[0].title, "displacement");
  EXPECT_EQ(labels(0), std::vector<std::string>{"node 2 z"});
  ASSERT_EQ(plot.failures().size(), 1u);
  EXPECT_EQ(plot.failures()[0].title, "acceleration");
  EXPECT_NE(plot.failures()[0].problem.find("u2.unf"), std::string::npos) << plot.failures()[0].problem;
  // The failed panel takes its own share of the height, below the good one.
  EXPECT_EQ(plot.panelFrame(1).top(), plot.panelFrame(0).bottom());
  EXPECT_EQ(viewer->peakTable().model()->rowCount(), 1);
}

// The reading runs beside the window, which shows it and can stop it; stopped, the plot keeps
// what it showed.
TEST_F(HistoryViewerTest, ReadingRunsBesideTheWindowAndCanBeStopped) {
  const PlotFigure* before = viewer->plot().picture().scene.figure.get();
  // By the Stop button, and by Escape with the plot in focus.
  for (const bool byButton : {true, false}) {
    viewer->quantityBox(1).click();
    EXPECT_TRUE(viewer->reading());
    EXPECT_TRUE(viewer->stopButton().isVisible());
    const QString progress = viewer->progressText().text();
    EXPECT_TRUE(progress.startsWith("Reading the results files: ") && progress.endsWith(" %")) << progress.toStdString();
    if (byButton) {
      viewer->stopButton().click();
    } else {
      QTest::keyClick(&viewer->plot(), Qt::Key_Escape);
    }
    settle();
    EXPECT_FALSE(viewer->stopButton().isVisible());
    EXPECT_EQ(viewer->plot().figure().panels.size(), 1u);
    EXPECT_TRUE(viewer->problem().text().startsWith("Reading stopped")) << viewer->problem().text().toStdString();
    // The picture is still that of the figure read before (at the plot's size of now).
    EXPECT_EQ(viewer->plot().picture().scene.figure.get(), before);
    EXPECT_EQ(viewer->plot().picture().image.convertToFormat(QImage::Format_RGB32),
              drawnDirectly().convertToFormat(QImage::Format_RGB32));
    // The box given up is unticked again: the boxes say what the plot shows.
    EXPECT_FALSE(viewer->quantityBox(1).isChecked());
    EXPECT_TRUE(viewer->quantityBox(0).isChecked());
  }

  // A choice made while a reading runs is read once that reading ends: the last one counts.
  viewer->quantityBox(1).click();
  viewer->quantityBox(2).click();
  viewer->quantityBox(0).click();
  settle();
  ASSERT_EQ(viewer->plot().figure().panels.size(), 2u);
  EXPECT_EQ(viewer->plot().figure().panels[0].title, "velocity");
  EXPECT_EQ(viewer->plot().figure().panels[1].title, "acceleration");
  EXPECT_TRUE(viewer->problem().text().isEmpty());
}

// The readout of the picture before goes with it; a tall window shows rows of peaks.
TEST_F(HistoryViewerTest, ANewPictureClearsTheReadoutAndTheTableShowsRowsOfPeaks) {
  const QRectF area = viewer->plot().dataAreaOf(0);
  QTest::mouseMove(&viewer->plot(), area.center().toPoint());
  ASSERT_FALSE(viewer->readout().text().isEmpty());
  viewer->directionBox(0).click();
  settle();
  EXPECT_EQ(viewer->plot().figure().panels.at(0).lines.size(), 2u);
  EXPECT_TRUE(viewer->readout().text().isEmpty()) << viewer->readout().text().toStdString();

  viewer->resize(1200, 1400);
  settle();
  QTableView& table = viewer->peakTable();
  EXPECT_GE(table.viewport()->height() / table.verticalHeader()->defaultSectionSize(), 6);
}

TEST_F(HistoryViewerTest, ViewOptionsChooseWhatTheViewerOpensOn) {
  RecordingConsole notices;
  std::ostringstream errors;
  ExtractOptions selection;
  selection.workDirectory = work.path();
  EXPECT_FALSE(viewStart(selection, notices, files, errors).choice);

  selection.directions = "x";
  const ViewStart firstNode = viewStart(selection, notices, files, errors);
  ASSERT_TRUE(firstNode.choice);
  ASSERT_EQ(firstNode.choice->selectedCount, 1);
  EXPECT_EQ(firstNode.choice->selectedNodes[0], 2);

  selection.nodes = "6,10";
  selection.quantities = "d,a";
  selection.start = "1";
  selection.end = "2";
  ViewStart start = viewStart(selection, notices, files, errors);
  ASSERT_TRUE(start.choice);
  viewer = std::make_unique<HistoryViewer>(files, work.path(), std::move(start.description), start.choice);
  settle();
  PlotView& plot = viewer->plot();
  ASSERT_EQ(plot.figure().panels.size(), 2u);
  EXPECT_EQ(labels(0), (std::vector<std::string>{"node 6 x", "node 10 x"}));
  EXPECT_EQ(plot.figure().panels[1].title, "acceleration");
  EXPECT_EQ(plot.timeFrom(), 1.0f);
  EXPECT_EQ(plot.timeTo(), 2.0f);
  EXPECT_TRUE(viewer->quantityBox(2).isChecked());
  EXPECT_FALSE(viewer->directionBox(2).isChecked());
  EXPECT_EQ(viewer->nodeList().selectedItems().size(), 2);

  // What `qtv plot` refuses: a restrained node.
  selection.nodes = "7";
  EXPECT_THROW(viewStart(selection, notices, files, errors), UsageError);
}

}  // namespace
}  // namespace qtv

namespace qtv {
namespace {

// The picture drawn on the drawing thread is, pixel for pixel, what drawing straight gives:
// over the whole record, zoomed in, with several panels and with a panel that failed.
TEST_F(HistoryViewerTest, ThePictureDrawnBesideEqualsTheDirectDrawing) {
  const std::function<void()> views[] = {
      [] {},
      [&] { viewer->plot().setTimeRange(2.5, 3.25); },
      [&] {
        viewer->quantityBox(3).click();  // phase plane
        viewer->directionBox(0).click();
      },
      [&] {
        std::filesystem::resize_file(work.file("u2.unf"), 1000);
        viewer->quantityBox(2).click();
      },
  };
  for (std::size_t v = 0; v < std::size(views); ++v) {
    views[v]();
    settle();
    const PlotPicture& picture = viewer->plot().picture();
    EXPECT_EQ(picture.scene.time0, viewer->plot().timeFrom()) << v;
    EXPECT_EQ(picture.scene.time1, viewer->plot().timeTo()) << v;
    const QImage direct = drawnDirectly().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(picture.image.convertToFormat(QImage::Format_RGB32), direct) << v;
    EXPECT_EQ(drawn().convertToFormat(QImage::Format_RGB32), direct) << v;
  }
  EXPECT_EQ(viewer->plot().failures().size(), 1u);
}

// Pictures come back in any order: one that answers an earlier request than the picture shown
// never takes its place, and after a burst of changes the last one is what is shown.
TEST_F(HistoryViewerTest, AStalePictureNeverReplacesANewerOne) {
  PlotView& plot = viewer->plot();
  const PlotPicture shown = plot.picture();
  ASSERT_GT(shown.request, 0u);
  for (const std::uint64_t request : {shown.request - 1, shown.request}) {
    PlotPicture stale = shown;
    stale.image.fill(Qt::red);
    stale.request = request;
    plot.showPicture(stale);
    EXPECT_EQ(plot.picture().image, shown.image) << request;
    EXPECT_EQ(plot.picture().request, shown.request);
  }

  for (int step = 0; step < 40; ++step) plot.setTimeRange(0.1 * step, 0.1 * step + 2);
  viewer->resize(1000, 700);
  settle();
  EXPECT_EQ(plot.picture().scene.time0, plot.timeFrom());
  EXPECT_EQ(plot.picture().scene.time1, plot.timeTo());
  EXPECT_EQ(plot.picture().image.deviceIndependentSize(), QSizeF(plot.size()));
  EXPECT_EQ(plot.picture().image.convertToFormat(QImage::Format_RGB32), drawnDirectly().convertToFormat(QImage::Format_RGB32));
}

// Until its picture comes, a zoom shows the last picture moved to the time asked for: the plot
// never goes blank, and the part still in sight stays where the new time puts it.
TEST_F(HistoryViewerTest, UntilThePictureComesTheLastOneIsMovedToTheTimeAskedFor) {
  PlotView& plot = viewer->plot();
  const QRectF area = plot.dataAreaOf(0);
  const QImage whole = drawn();
  // The second half of the time, seen before the picture of it is drawn: the picture's right
  // half stretched over the whole width.
  plot.setTimeRange(5, 10);
  ASSERT_TRUE(plot.drawing());
  const QImage preview = plot.grab().toImage();
  const int y0 = static_cast<int>(area.top()) + 1, y1 = static_cast<int>(area.bottom()) - 1;
  // Compared where the picture drew the line, a pixel either way for the stretch's rounding.
  const int shifts[] = {-1, 0, 1};
  int same = 0, compared = 0;
  for (int x = static_cast<int>(area.left()) + 4; x < static_cast<int>(area.right()) - 4; ++x) {
    const int from = static_cast<int>(area.left() + area.width() / 2 + (x - area.left()) / 2);
    for (int y = y0; y < y1; ++y) {
      if (whole.pixel(from, y) == qRgb(255, 255, 255)) continue;
      ++compared;
      same += std::any_of(std::begin(shifts), std::end(shifts),
                          [&](int d) { return preview.pixel(x, y) == whole.pixel(from + d, y); }) ? 1 : 0;
    }
  }
  ASSERT_GT(compared, 200);
  EXPECT_GT(same, compared * 8 / 10) << same << " of " << compared;
  settle();
  EXPECT_NE(drawn(), whole);
}

// The viewer's progress learns the bytes of both passes before the first read, and each read.
TEST_F(HistoryViewerTest, ReadingTellsItsWholeBeforeItReads) {
  struct Recording final : PassProgress {
    void begin(std::uint64_t total) override { begins.push_back({total, read}); }
    void advance(std::uint64_t bytes) override { read += bytes; }
    std::vector<std::pair<std::uint64_t, std::uint64_t>> begins;  // total, read before
    std::uint64_t read = 0;
  } progress;
  RunParameters parameters;
  parameters.tEnd = 10, parameters.stepFrequency = 1;
  parameters.wantDisplacement = parameters.wantAcceleration = true;
  parameters.wantDirection = {true, false, true};
  parameters.selectedNodes = {2, 6, 10};
  parameters.selectedCount = 3;
  const ViewFigure view = readViewFigure(files, work.path(), readAnalysisDescription(files, work.path()), parameters, 4096, &progress);
  ASSERT_EQ(view.figure.panels.size(), 2u);
  ASSERT_EQ(progress.begins.size(), 1u);
  EXPECT_EQ(progress.begins[0].second, 0u);
  EXPECT_GT(progress.read, 0u);
  EXPECT_EQ(progress.begins[0].first, progress.read);

  ReadingProgress percent;
  EXPECT_EQ(percent.percent(), 0);
  percent.begin(400);
  percent.advance(100);
  EXPECT_EQ(percent.percent(), 25);
  percent.advance(300);
  EXPECT_EQ(percent.percent(), 100);
  ReadingProgress nothing;
  nothing.begin(0);
  EXPECT_EQ(nothing.percent(), 100);
}

}  // namespace
}  // namespace qtv
