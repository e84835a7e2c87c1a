#include "view/plot_painter.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "outputs/peak_statistics.h"
#include "text/float_bits.h"
#include "text/number_text.h"
#include "view/column_decimation.h"

namespace qtv {
namespace {

constexpr double kLeftRoom = 78, kRightRoom = 16, kTopRoom = 26, kBottomRoom = 40;

QFont plotFont(double pixelSize) {
  QFont font("DejaVu Sans");
  font.setPixelSize(static_cast<int>(pixelSize));
  return font;
}

// The smallest step of 1, 2 or 5 times a power of ten that cuts `span` into at most `count`
// parts.
double tickStep(double span, int count) {
  const double raw = span / count;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double factor : {1.0, 2.0, 5.0}) {
    if (factor * power >= raw) return factor * power;
  }
  return 10 * power;
}

// The text of a tick value with as many decimals as the step needs.
QString tickText(double value, double step) {
  const int decimals = std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9)));
  if (std::fabs(value) < step / 2) value = 0;
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
  return QString::fromLatin1(text, static_cast<int>(end - text));
}

QString peakText(float value, float time, bool withTime) {
  const std::string text = shortestText(value) + (withTime ? " at " + shortestText(time) + " s" : "");
  return QString::fromStdString(text);
}

// The legend's text of a line: its label, and how many of its points are not drawn.
QString legendText(const PlotLine& line) {
  const std::uint64_t count = line.notFinite;
  return QString::fromStdString(line.label + (count > 0 ? " (" + std::to_string(count) + " not finite)" : ""));
}

// The values from `first` to `last` in steps of `step`, as many as fit.
template <typename Visit>
void forEachTick(double first, double last, double step, Visit visit) {
  const double start = std::ceil(first / step);
  const auto count = static_cast<long long>(std::floor(last / step) - start);
  for (long long k = 0; k <= count; ++k) visit((start + static_cast<double>(k)) * step);
}

}  // namespace

QColor lineColor(std::size_t index) {
  static constexpr std::array<QRgb, 10> kPalette{0x1f77b4, 0xd62728, 0x2ca02c, 0xff7f0e, 0x9467bd,
                                                 0x8c564b, 0xe377c2, 0x17becf, 0xbcbd22, 0x7f7f7f};
  return QColor(kPalette[index % kPalette.size()]);
}

PanelRange rangeOf(const PlotPanel& panel) {
  double x0 = std::numeric_limits<double>::infinity(), x1 = -x0;
  for (const auto& line : panel.lines) {
    for (float x : line.x) {
      if (isFiniteValue(x)) x0 = std::min<double>(x0, x), x1 = std::max<double>(x1, x);
    }
  }
  if (!(x0 <= x1)) return {};
  return rangeOf(panel, x0, x1);
}

PanelRange rangeOf(const PlotPanel& panel, double x0, double x1) {
  double y0 = std::numeric_limits<double>::infinity(), y1 = -y0;
  for (const auto& line : panel.lines) {
    for (std::size_t i = 0; i < line.x.size() && i < line.y.size(); ++i) {
      if (!isFiniteValue(line.x[i]) || !isFiniteValue(line.y[i]) || line.x[i] < x0 || line.x[i] > x1) continue;
      y0 = std::min<double>(y0, line.y[i]), y1 = std::max<double>(y1, line.y[i]);
    }
  }
  if (!(y0 <= y1)) y0 = -1, y1 = 1;
  const double margin = y1 > y0 ? (y1 - y0) / 20 : std::max(std::fabs(y0) / 20, 1e-30);
  if (!(x1 > x0)) x0 -= 0.5, x1 += 0.5;
  return {x0, x1, y0 - margin, y1 + margin};
}

QRectF dataArea(const QRectF& frame) {
  return frame.adjusted(kLeftRoom, kTopRoom, -kRightRoom, -kBottomRoom);
}

void drawPanel(QPainter& painter, const QRectF& frame, const PlotPanel& panel, const PanelRange& range) {
  const QRectF area = dataArea(frame);
  if (area.width() < 2 || area.height() < 2) return;
  const double xScale = area.width() / (range.x1 - range.x0);
  const double yScale = area.height() / (range.y1 - range.y0);
  const auto toPixel = [&](double x, double y) {
    return QPointF(area.left() + (x - range.x0) * xScale, area.bottom() - (y - range.y0) * yScale);
  };
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setFont(plotFont(12));
  const QFontMetricsF metrics(painter.font());

  // Grid, ticks and their texts.
  painter.setPen(QPen(QColor(0xe0e0e0), 0));
  const double xStep = tickStep(range.x1 - range.x0, std::max(2, static_cast<int>(area.width() / 90)));
  const double yStep = tickStep(range.y1 - range.y0, std::max(3, static_cast<int>(area.height() / 30)));
  forEachTick(range.x0, range.x1, xStep, [&](double x) {
    const double px = toPixel(x, 0).x();
    painter.setPen(QPen(QColor(0xe0e0e0), 0));
    painter.drawLine(QPointF(px, area.top()), QPointF(px, area.bottom()));
    painter.setPen(Qt::black);
    const QString text = tickText(x, xStep);
    painter.drawText(QPointF(px - metrics.horizontalAdvance(text) / 2, area.bottom() + metrics.ascent() + 4), text);
  });
  forEachTick(range.y0, range.y1, yStep, [&](double y) {
    const double py = toPixel(0, y).y();
    painter.setPen(QPen(QColor(0xe0e0e0), 0));
    painter.drawLine(QPointF(area.left(), py), QPointF(area.right(), py));
    painter.setPen(Qt::black);
    const QString text = tickText(y, yStep);
    painter.drawText(QPointF(area.left() - metrics.horizontalAdvance(text) - 6, py + metrics.ascent() / 2 - 1), text);
  });
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(area);
  painter.drawText(QPointF(area.left(), frame.top() + metrics.ascent() + 4), QString::fromStdString(panel.title));
  const QString xLabel = QString::fromStdString(panel.xLabel);
  painter.drawText(QPointF(area.center().x() - metrics.horizontalAdvance(xLabel) / 2, frame.bottom() - 4), xLabel);

  // The lines, then their peaks above all of them.
  painter.setClipRect(area);
  const int columns = std::max(1, static_cast<int>(std::ceil(area.width())));
  for (std::size_t l = 0; l < panel.lines.size(); ++l) {
    const PlotLine& line = panel.lines[l];
    QPolygonF points;
    if (panel.xIsTime) {
      for (std::size_t i : decimateByColumn(line.x, line.y, range.x0, range.x1, columns)) {
        points << toPixel(line.x[i], line.y[i]);
      }
    } else {
      // The phase plane turns back on itself: every point that moves the pen to another pixel.
      for (std::size_t i = 0; i < line.x.size() && i < line.y.size(); ++i) {
        if (!isFiniteValue(line.x[i]) || !isFiniteValue(line.y[i])) continue;
        const QPointF point = toPixel(line.x[i], line.y[i]);
        if (points.isEmpty() || std::fabs(point.x() - points.back().x()) >= 0.5 ||
            std::fabs(point.y() - points.back().y()) >= 0.5) {
          points << point;
        }
      }
    }
    // A cosmetic pen of one pixel takes the rasterizer's fast path for long polylines.
    QPen pen(lineColor(l), 1);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.drawPolyline(points);
  }
  // A tick down from the top edge, in the line's colour, at each pixel column holding a step
  // whose value is not finite; each line's ticks in a band of their own, line 0 at the edge.
  if (panel.xIsTime) {
    for (std::size_t l = 0; l < panel.lines.size(); ++l) {
      const PlotLine& line = panel.lines[l];
      painter.setPen(QPen(lineColor(l), 2));
      double lastColumn = -1;
      for (std::size_t i = 0; i < line.x.size() && i < line.y.size(); ++i) {
        if (isFiniteValue(line.y[i]) || !isFiniteValue(line.x[i]) || line.x[i] < range.x0 || line.x[i] > range.x1) continue;
        const double column = std::round(toPixel(line.x[i], 0).x());
        if (column == lastColumn) continue;
        lastColumn = column;
        const double top = area.top() + 5 * static_cast<double>(l);
        painter.drawLine(QPointF(column, top), QPointF(column, top + 4));
      }
    }
  }
  if (panel.xIsTime) {
    std::vector<QRectF> placedTexts;
    for (std::size_t l = 0; l < panel.lines.size(); ++l) {
      const PlotLine& line = panel.lines[l];
      const PeakStatistics& statistics = line.statistics;
      if (statistics.finiteCount() == 0 || statistics.peakTime() < range.x0 || statistics.peakTime() > range.x1) continue;
      const QPointF point = toPixel(statistics.peakTime(), statistics.peakValue());
      painter.setPen(QPen(Qt::black, 1));
      painter.setBrush(lineColor(l));
      painter.drawEllipse(point, 4, 4);
      const QString text = peakText(statistics.peakValue(), statistics.peakTime(), true);
      const double width = metrics.horizontalAdvance(text);
      const double textX = std::clamp(point.x() + 7, area.left() + 2, area.right() - width - 2);
      // Below a peak above zero, above one below zero, and clear of the texts already placed.
      const double away = statistics.peakValue() >= 0 ? 1 : -1;
      double textY = std::clamp(away > 0 ? point.y() + metrics.ascent() + 4 : point.y() - 6,
                                area.top() + metrics.ascent(), area.bottom() - 2);
      QRectF box(textX, textY - metrics.ascent(), width, metrics.height());
      // Each move takes the box past one placed text, always in the same direction, so at most
      // one round per placed text moves it.
      bool moved = true;
      for (std::size_t round = 0; moved && round <= placedTexts.size(); ++round) {
        moved = false;
        for (const QRectF& placed : placedTexts) {
          if (!box.intersects(placed)) continue;
          box.moveTop(away > 0 ? placed.bottom() + 1 : placed.top() - box.height() - 1);
          moved = true;
        }
      }
      placedTexts.push_back(box);
      painter.setPen(lineColor(l).darker(140));
      painter.drawText(QPointF(box.left(), box.top() + metrics.ascent()), text);
    }
  }

  // The legend in the upper right corner of the data.
  if (!panel.lines.empty()) {
    double width = 0;
    std::vector<QString> texts;
    for (const auto& line : panel.lines) texts.push_back(legendText(line));
    for (const auto& text : texts) width = std::max(width, metrics.horizontalAdvance(text));
    const double rowHeight = metrics.height() + 2;
    const QRectF box(area.right() - width - 44, area.top() + 6, width + 38,
                     rowHeight * static_cast<double>(panel.lines.size()) + 6);
    painter.setPen(QPen(QColor(0xa0a0a0), 1));
    painter.setBrush(QColor(255, 255, 255, 220));
    painter.drawRect(box);
    for (std::size_t l = 0; l < panel.lines.size(); ++l) {
      const double y = box.top() + 3 + rowHeight * (static_cast<double>(l) + 0.5);
      painter.setPen(QPen(lineColor(l), 2));
      painter.drawLine(QPointF(box.left() + 6, y), QPointF(box.left() + 26, y));
      painter.setPen(Qt::black);
      painter.drawText(QPointF(box.left() + 32, y + metrics.ascent() / 2 - 1), texts[l]);
    }
  }
  painter.restore();
}

void drawFigure(QPainter& painter, const QRectF& frame, const PlotFigure& figure) {
  painter.fillRect(frame, Qt::white);
  if (figure.panels.empty()) return;
  const double height = frame.height() / static_cast<double>(figure.panels.size());
  for (std::size_t p = 0; p < figure.panels.size(); ++p) {
    const QRectF panelFrame(frame.left(), frame.top() + height * static_cast<double>(p), frame.width(), height);
    drawPanel(painter, panelFrame, figure.panels[p], rangeOf(figure.panels[p]));
  }
}

}  // namespace qtv
