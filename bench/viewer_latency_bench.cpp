// How long the window's thread is busy in one go while the viewer shows a large model: 2,400
// lines (400 nodes, x y z, displacement and acceleration) of 12,001 steps as the reader keeps
// them, shown, zoomed, panned and resized. A timer ticks each millisecond while the event loop
// is free; the longest gap between ticks is the longest time the window could not answer.
// Measured in the same run: the viewer as it is (pictures drawn on a thread of their own, the
// peak table a model) against drawing on the window's thread in paintEvent and filling a
// table widget item by item, as the viewer did before.
// Usage: viewer_latency_bench [lines]
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QPainter>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <ctime>
#include <functional>
#include <string>

#include "outputs/peak_statistics.h"
#include "outputs/plot_series.h"
#include "text/number_text.h"
#include "view/peak_table_model.h"
#include "platform/posix/posix_file_system.h"
#include "view/picture_export.h"
#include "view/picture_file.h"
#include "view/plot_view.h"

namespace {

constexpr int kSteps = 12'001;
constexpr double kDT = 0.005;

// The lines as the viewer's reader keeps them: the lowest and highest value of each column.
qtv::PlotFigure largeFigure(std::size_t lineCount) {
  const std::size_t columns = qtv::plotColumns(16384, lineCount);
  qtv::PlotFigure figure;
  for (const char* title : {"displacement", "acceleration"}) {
    qtv::PlotPanel& panel = figure.panels.emplace_back(qtv::PlotPanel{title, "time (s)", true, {}});
    for (std::size_t line = 0; line < lineCount / 2; ++line) {
      const float f = 0.5f + static_cast<float>(line % 37) * 0.1f, a = 1.0f + static_cast<float>(line % 11);
      std::vector<float> x, y;
      for (std::size_t column = 0; column < columns; ++column) {
        const int first = static_cast<int>(column * kSteps / columns), last = static_cast<int>((column + 1) * kSteps / columns);
        float low = INFINITY, high = -INFINITY;
        int lowStep = first, highStep = first;
        for (int step = first; step < last; ++step) {
          const float value = a * std::sin(static_cast<float>(step * kDT) * f) * std::exp(-0.01f * static_cast<float>(step * kDT));
          if (value < low) low = value, lowStep = step;
          if (value > high) high = value, highStep = step;
        }
        x.insert(x.end(), {static_cast<float>(std::min(lowStep, highStep) * kDT), static_cast<float>(std::max(lowStep, highStep) * kDT)});
        y.insert(y.end(), {lowStep <= highStep ? low : high, lowStep <= highStep ? high : low});
      }
      panel.lines.push_back(qtv::completeLine("node " + std::to_string(line / 3 + 2) + ' ' + "xyz"[line % 3], std::move(x), std::move(y)));
    }
  }
  return figure;
}

// The processor time of the calling thread, in nanoseconds.
qint64 threadNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<qint64>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// The longest gap between two turns of the event loop, and how many gaps passed 0.1 s: as the
// clock on the wall tells it, and as the processor time the window's thread took in the gap
// (on a shared machine the wall also counts the time the thread waited for a processor).
struct LatencyProbe {
  LatencyProbe() {
    QObject::connect(&timer, &QTimer::timeout, [this] {
      const qint64 now = clock.nsecsElapsed(), busy = threadNanoseconds();
      longest = std::max(longest, now - last);
      longestBusy = std::max(longestBusy, busy - lastBusy);
      if (busy - lastBusy > 100'000'000) ++overTenth;
      last = now, lastBusy = busy;
    });
    clock.start();
    lastBusy = threadNanoseconds();
    // A tick each millisecond, sleeping between: a probe that spun would take a processor
    // from the drawing thread.
    timer.setTimerType(Qt::PreciseTimer);
    timer.start(1);
  }
  QTimer timer;
  QElapsedTimer clock;
  qint64 last = 0, longest = 0, lastBusy = 0, longestBusy = 0;
  int overTenth = 0;
};

// The plot and its peak table as the viewer shows them, behind one face for both ways.
struct Viewer {
  virtual ~Viewer() = default;
  virtual void show(qtv::PlotFigure figure) = 0;
  virtual void setTimeRange(double time0, double time1) = 0;
  virtual bool drawing() const = 0;
  QWidget window;
};

struct ViewerNow final : Viewer {
  ViewerNow() {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(plot, 4);
    layout->addWidget(table, 1);
    table->setModel(&peaks);
    table->horizontalHeader()->setResizeContentsPrecision(100);
  }
  void show(qtv::PlotFigure figure) override {
    plot->setFigure(std::move(figure));
    peaks.setFigure(plot->figure());
    table->resizeColumnsToContents();
  }
  void setTimeRange(double time0, double time1) override { plot->setTimeRange(time0, time1); }
  bool drawing() const override { return plot->drawing(); }
  qtv::PlotView* plot = new qtv::PlotView;
  QTableView* table = new QTableView;
  qtv::PeakTableModel peaks;
};

// The plot drawn in paintEvent on the window's thread.
class DirectPlot final : public QWidget {
 public:
  void setScene(qtv::PlotScene scene) {
    scene_ = std::move(scene);
    update();
  }
  qtv::PlotScene& scene() { return scene_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    qtv::paintScene(painter, rect(), scene_);
  }

 private:
  qtv::PlotScene scene_;
};

struct ViewerBefore final : Viewer {
  ViewerBefore() {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(plot, 4);
    layout->addWidget(table, 1);
  }
  void show(qtv::PlotFigure figure) override {
    // What setting a figure measured: each panel's legend and whole time range.
    for (const auto& panel : figure.panels) {
      legend += qtv::legendWidth(panel);
      whole = qtv::rangeOf(panel).x1;
    }
    qtv::PlotScene scene;
    scene.figure = std::make_shared<const qtv::PlotFigure>(std::move(figure));
    scene.time1 = whole;
    table->clear();
    table->setColumnCount(10);
    int rows = 0;
    for (const auto& panel : scene.figure->panels) rows += static_cast<int>(panel.lines.size());
    table->setRowCount(rows);
    int row = 0;
    for (const auto& panel : scene.figure->panels) {
      for (const auto& line : panel.lines) {
        const qtv::PeakStatistics& s = line.statistics;
        const std::string cells[] = {line.label, panel.title,
                                     qtv::readableText(s.maximum()), qtv::readableText(s.maximumTime()),
                                     qtv::readableText(s.minimum()), qtv::readableText(s.minimumTime()),
                                     qtv::readableText(s.peak()), qtv::readableText(s.peakTime()),
                                     qtv::readableText(static_cast<float>(s.rms())), std::to_string(s.notFiniteCount())};
        for (int column = 0; column < 10; ++column) table->setItem(row, column, new QTableWidgetItem(QString::fromStdString(cells[column])));
        ++row;
      }
    }
    table->resizeColumnsToContents();
    plot->setScene(std::move(scene));
  }
  void setTimeRange(double time0, double time1) override {
    plot->scene().time0 = time0, plot->scene().time1 = time1;
    plot->update();
  }
  bool drawing() const override { return false; }
  DirectPlot* plot = new DirectPlot;
  QTableWidget* table = new QTableWidget;
  double legend = 0, whole = 1;
};

struct Figures {
  double longestMs, busyMs, totalMs;
  int overTenth;
  double showMs;  // the longest busy block from showing the figure until its picture is shown
};

// Shows the figure (handed over, as the reader hands it), then zooms in ten steps, pans ten
// steps and resizes twice; after each, lets the event loop run until the picture of it is shown.
Figures run(Viewer& viewer, qtv::PlotFigure figure) {
  viewer.window.resize(1400, 900);
  viewer.window.show();
  QApplication::processEvents();
  LatencyProbe probe;
  QElapsedTimer total;
  total.start();
  const auto settle = [&] {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30 || viewer.drawing()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  };
  const double whole = kSteps * kDT;
  std::vector<std::function<void()>> actions{[&] { viewer.show(std::move(figure)); }};
  for (int zoom = 1; zoom <= 10; ++zoom) actions.push_back([&, zoom] { viewer.setTimeRange(0, whole * std::pow(0.8, zoom)); });
  for (int pan = 1; pan <= 10; ++pan) {
    actions.push_back([&, pan] { viewer.setTimeRange(pan * 2.0, pan * 2.0 + whole * std::pow(0.8, 10)); });
  }
  actions.push_back([&] { viewer.window.resize(1200, 800); });
  actions.push_back([&] { viewer.window.resize(1600, 1000); });
  double showMs = 0;
  for (const auto& action : actions) {
    action();
    settle();
    if (showMs == 0) showMs = static_cast<double>(probe.longestBusy) / 1e6;
  }
  return {static_cast<double>(probe.longest) / 1e6, static_cast<double>(probe.longestBusy) / 1e6,
          static_cast<double>(total.nsecsElapsed()) / 1e6, probe.overTenth, showMs};
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const std::size_t lines = argc > 1 ? std::stoul(argv[1]) : 2400;
  const qtv::PlotFigure figure = largeFigure(lines);
  std::printf("%zu lines of %d steps, %zu points each; show, 10 zooms, 10 pans, 2 resizes\n", lines, kSteps,
              figure.panels[0].lines[0].x.size());
  std::printf("%-30s %12s %12s %14s %8s %12s\n", "viewer", "busy ms", "wall ms", "showing ms", "> 0.1 s",
              "sequence ms");
  Figures before{}, now{};
  // Taken in turn, twice, the better of each kept: the machine is shared.
  for (int round = 0; round < 2; ++round) {
    for (const bool drawnBeside : {false, true}) {
      std::unique_ptr<Viewer> viewer;
      if (drawnBeside) {
        viewer = std::make_unique<ViewerNow>();
      } else {
        viewer = std::make_unique<ViewerBefore>();
      }
      const Figures figures = run(*viewer, figure);
      Figures& best = drawnBeside ? now : before;
      if (round == 0 || figures.busyMs < best.busyMs) best = figures;
    }
  }
  for (const auto& [name, figures] : {std::pair{"drawn on the window's thread", before}, std::pair{"drawn beside (as it is)", now}}) {
    std::printf("%-30s %12.1f %12.1f %14.1f %8d %12.0f\n", name, figures.busyMs, figures.longestMs, figures.showMs,
                figures.overTenth, figures.totalMs);
  }
  std::printf("(busy: the longest processor time of the window's thread between two turns of its event loop; wall:\n"
              " the longest gap by the clock; showing: the longest busy time while the figure comes; > 0.1 s: busy\n"
              " gaps over a tenth of a second)\n");
  std::printf("longest busy block, before / now: %.1f; by the clock: %.1f\n", before.busyMs / now.busyMs,
              before.longestMs / now.longestMs);

  // Export of the view as SVG and PDF: on the window's thread, as before, against on a thread of
  // its own (as it is), the window's event loop watched all along.
  std::printf("\n%-30s %8s %12s %12s %8s %10s\n", "export of the view", "format", "busy ms", "wall ms", "> 0.1 s",
              "export ms");
  const std::string folder = std::filesystem::temp_directory_path() / "viewer_latency_bench";
  std::filesystem::create_directories(folder);
  qtv::PosixFileSystem files;
  qtv::PlotView plot;
  plot.resize(1400, 700);
  plot.setFigure(qtv::PlotFigure(figure));
  for (const char* format : {"svg", "pdf"}) {
    const std::string path = folder + "/view." + format;
    for (const bool beside : {false, true}) {
      QElapsedTimer clock;
      LatencyProbe probe;
      QApplication::processEvents();
      clock.start();
      if (beside) {
        bool done = false;
        qtv::PictureExport exporting(files, path, plot.scene(), plot.size(), &plot, [&](const qtv::ExportOutcome&) { done = true; });
        while (!done) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
      } else {
        qtv::writePictureFile(files, path, plot.size(), [&](QPainter& painter, const QRectF& frame) { plot.paintPanels(painter, frame); });
      }
      const double exportMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
      QApplication::processEvents();
      std::printf("%-30s %8s %12.1f %12.1f %8d %10.0f\n", beside ? "on a thread of its own" : "on the window's thread", format,
                  static_cast<double>(probe.longestBusy) / 1e6, static_cast<double>(probe.longest) / 1e6, probe.overTenth,
                  exportMs);
    }
  }
  std::filesystem::remove_all(folder);
  return 0;
}
