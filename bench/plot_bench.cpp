// Drawing a 50,001-step history of 10 lines into a 1600 x 900 picture: the plot painter, which
// draws the first, lowest, highest and last point of each pixel column, against drawing every
// point and, where it is installed, against QCustomPlot (adaptive sampling), over the whole
// window and zoomed to a tenth of it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cmath>

#include "view/plot_painter.h"
#if QTV_WITH_QCUSTOMPLOT
#include <qcustomplot.h>
#endif

namespace {

qtv::PlotPanel tenLines() {
  qtv::PlotPanel panel{"displacement", "time (s)", true, {}};
  for (int line = 0; line < 10; ++line) {
    std::vector<float> x, y;
    for (int step = 0; step <= 50'000; ++step) {
      const float t = static_cast<float>(step) * 0.002f;
      x.push_back(t);
      y.push_back(std::sin(t * (3.0f + static_cast<float>(line))) * std::exp(-0.02f * t) + 0.01f * std::sin(t * 97.0f));
    }
    panel.lines.push_back(qtv::completeLine("node " + std::to_string(line + 2) + " x", std::move(x), std::move(y)));
  }
  return panel;
}

void BM_PlotPainter(benchmark::State& state) {
  const qtv::PlotPanel panel = tenLines();
  QImage image(1600, 900, QImage::Format_RGB32);
  const double span = 100.0 / static_cast<double>(state.range(0));
  for (auto _ : state) {
    QPainter painter(&image);
    painter.fillRect(image.rect(), Qt::white);
    qtv::drawPanel(painter, image.rect(), panel, qtv::rangeOf(panel, 40, 40 + span));
  }
}
BENCHMARK(BM_PlotPainter)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// The same lines with every point in the polyline (the clip removes what lies outside).
void BM_EveryPoint(benchmark::State& state) {
  const qtv::PlotPanel panel = tenLines();
  QImage image(1600, 900, QImage::Format_RGB32);
  const double span = 100.0 / static_cast<double>(state.range(0));
  const qtv::PanelRange range = qtv::rangeOf(panel, 40, 40 + span);
  const QRectF area = qtv::dataArea(image.rect(), qtv::legendWidth(panel));
  for (auto _ : state) {
    QPainter painter(&image);
    painter.fillRect(image.rect(), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setClipRect(area);
    for (std::size_t l = 0; l < panel.lines.size(); ++l) {
      QPolygonF points;
      for (std::size_t i = 0; i < panel.lines[l].x.size(); ++i) {
        points << QPointF(area.left() + (panel.lines[l].x[i] - range.x0) / (range.x1 - range.x0) * area.width(),
                          area.bottom() - (panel.lines[l].y[i] - range.y0) / (range.y1 - range.y0) * area.height());
      }
      QPen pen(qtv::lineColor(l), 1);
      pen.setCosmetic(true);
      painter.setPen(pen);
      painter.drawPolyline(points);
    }
  }
}
BENCHMARK(BM_EveryPoint)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// The viewer on a large model: 2,000 lines of 12,001 steps as its reader keeps them (the lowest
// and highest point of each of 3,000 columns), drawn whole and zoomed ten times.
qtv::PlotPanel manyLines() {
  qtv::PlotPanel panel{"displacement", "time (s)", true, {}};
  for (int line = 0; line < 2000; ++line) {
    std::vector<float> x, y;
    for (int column = 0; column < 3000; ++column) {
      const float t0 = static_cast<float>(column) * 0.02f, t1 = t0 + 0.01f;
      const float f = 1.0f + static_cast<float>(line % 37) * 0.1f;
      x.insert(x.end(), {t0, t1});
      y.insert(y.end(), {std::sin(t0 * f), std::sin(t1 * f)});
    }
    panel.lines.push_back(qtv::completeLine("node " + std::to_string(line + 2) + " x", std::move(x), std::move(y)));
  }
  return panel;
}

void BM_ViewerRedraw(benchmark::State& state) {
  static const qtv::PlotPanel panel = manyLines();
  QImage image(1600, 900, QImage::Format_RGB32);
  const double span = 60.0 / static_cast<double>(state.range(0));
  for (auto _ : state) {
    QPainter painter(&image);
    painter.fillRect(image.rect(), Qt::white);
    qtv::drawPanel(painter, image.rect(), panel, qtv::rangeOf(panel, 0, span));
  }
}
BENCHMARK(BM_ViewerRedraw)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

#if QTV_WITH_QCUSTOMPLOT
void BM_QCustomPlot(benchmark::State& state) {
  const qtv::PlotPanel panel = tenLines();
  QCustomPlot plot;
  plot.resize(1600, 900);
  plot.setAntialiasedElements(QCP::aePlottables);
  for (std::size_t l = 0; l < panel.lines.size(); ++l) {
    QVector<double> x(panel.lines[l].x.begin(), panel.lines[l].x.end());
    QVector<double> y(panel.lines[l].y.begin(), panel.lines[l].y.end());
    QCPGraph* graph = plot.addGraph();
    graph->setData(x, y, true);
    graph->setPen(QPen(qtv::lineColor(l), 1));
  }
  plot.rescaleAxes();
  plot.xAxis->setRange(40, 40 + 100.0 / static_cast<double>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(plot.toPixmap(1600, 900));
}
BENCHMARK(BM_QCustomPlot)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
