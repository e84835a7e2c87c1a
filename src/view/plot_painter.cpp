#include "view/plot_painter.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "outputs/peak_statistics.h"
#include "text/float_bits.h"
#include "text/number_text.h"
#include "view/axis_ticks.h"
#include "view/column_decimation.h"
#include "view/column_raster.h"

namespace qtv {
namespace {

// Lines drawn smoothed; more are drawn with plain pixels.
constexpr std::size_t kSmoothedLines = 100;

constexpr double kLeftRoom = 78, kRightRoom = 16, kTopRoom = 26, kBottomRoom = 40;

QFont plotFont(double pixelSize) {
  QFont font("DejaVu Sans");
  font.setPixelSize(static_cast<int>(pixelSize));
  return font;
}

QString peakText(float value, float time, bool withTime) {
  const std::string text = readableText(value) + (withTime ? " at " + readableText(time) + " s" : "");
  return QString::fromStdString(text);
}

// The legend's text of a line: its label, how many of its points are not drawn, and when it
// went beyond its limit.
QString legendText(const PlotLine& line) {
  const std::uint64_t count = line.notFinite;
  std::string text = line.label + (count > 0 ? " (" + std::to_string(count) + " not finite)" : "");
  if (line.crossing) text += " (beyond limit at " + readableText(line.crossing->time) + " s)";
  return QString::fromStdString(text);
}

// The colour of a limit, its lines and the marks where lines crossed it.
const QColor kLimitColor(0xc00000);

// The limit of a panel's lines: they share it, as they show one quantity.
std::optional<float> limitOf(const PlotPanel& panel) {
  return panel.lines.empty() ? std::nullopt : panel.lines.front().limit;
}

QFontMetricsF plotMetrics() { return QFontMetricsF(plotFont(12)); }

constexpr double kLegendTextWidth = 220;

// The legend's texts, elided to the room a legend takes at most.
std::vector<QString> legendTexts(const PlotPanel& panel) {
  const QFontMetricsF metrics = plotMetrics();
  std::vector<QString> texts;
  for (const auto& line : panel.lines) texts.push_back(metrics.elidedText(legendText(line), Qt::ElideRight, kLegendTextWidth));
  return texts;
}

double legendRowHeight() { return plotMetrics().height() + 2; }

}  // namespace

QColor lineColor(std::size_t index) {
  static constexpr std::array<QRgb, 10> kPalette{0x1f77b4, 0xd62728, 0x2ca02c, 0xff7f0e, 0x9467bd,
                                                 0x8c564b, 0xe377c2, 0x17becf, 0xbcbd22, 0x7f7f7f};
  return QColor(kPalette[index % kPalette.size()]);
}

Qt::PenStyle lineDash(std::size_t index) {
  static constexpr std::array<Qt::PenStyle, 4> kDashes{Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine};
  return kDashes[index / 10 % kDashes.size()];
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
  if (const auto limit = limitOf(panel)) y0 = std::min<double>(y0, -*limit), y1 = std::max<double>(y1, *limit);
  const double margin = y1 > y0 ? (y1 - y0) / 20 : std::max(std::fabs(y0) / 20, 1e-30);
  if (!(x1 > x0)) x0 -= 0.5, x1 += 0.5;
  return {x0, x1, y0 - margin, y1 + margin};
}

// Its widest row, a sample of the line and the gaps.
double legendWidth(const PlotPanel& panel) {
  if (panel.lines.empty()) return 0;
  const QFontMetricsF metrics = plotMetrics();
  double width = metrics.horizontalAdvance("+99999 more");
  for (const auto& text : legendTexts(panel)) width = std::max(width, metrics.horizontalAdvance(text));
  return width + 38;
}

QRectF dataArea(const QRectF& frame, double legendRoom) {
  return frame.adjusted(kLeftRoom, kTopRoom, -kRightRoom - (legendRoom > 0 ? legendRoom + 8 : 0), -kBottomRoom);
}

std::vector<QString> legendRows(const PlotPanel& panel, double areaHeight) {
  std::vector<QString> rows = legendTexts(panel);
  const auto fit = static_cast<std::size_t>(std::max(0.0, std::floor((areaHeight - 6) / legendRowHeight())));
  if (rows.size() <= fit) return rows;
  if (fit == 0) return {};
  rows.resize(fit - 1);
  rows.push_back(QString("+%1 more").arg(panel.lines.size() - rows.size()));
  return rows;
}

std::vector<PeakLabel> peakLabels(const PlotPanel& panel, const PanelRange& range, const QRectF& area) {
  struct Peak {
    std::size_t line;
    float time, value;
  };
  std::vector<Peak> peaks;
  for (std::size_t l = 0; l < panel.lines.size(); ++l) {
    const PlotLine& line = panel.lines[l];
    const PeakStatistics& statistics = line.statistics;
    if (statistics.finiteCount() == 0 || statistics.peakTime() < range.x0 || statistics.peakTime() > range.x1) continue;
    peaks.push_back({l, statistics.peakTime(), statistics.peakValue()});
  }
  // The largest, each peak once: lines of the same history (symmetric parts of a model) share
  // one label.
  const auto larger = [](const Peak& a, const Peak& b) { return std::fabs(a.value) > std::fabs(b.value); };
  std::stable_sort(peaks.begin(), peaks.end(), larger);
  std::vector<Peak> chosen;
  for (const Peak& peak : peaks) {
    if (chosen.size() == kLabelledPeaks) break;
    const bool same = std::any_of(chosen.begin(), chosen.end(), [&](const Peak& other) {
      return other.time == peak.time && other.value == peak.value;
    });
    if (!same) chosen.push_back(peak);
  }
  peaks = std::move(chosen);

  const QFontMetricsF metrics = plotMetrics();
  std::vector<PeakLabel> labels;
  for (const Peak& peak : peaks) {
    const QPointF point(area.left() + (peak.time - range.x0) / (range.x1 - range.x0) * area.width(),
                        area.bottom() - (peak.value - range.y0) / (range.y1 - range.y0) * area.height());
    const QString text = peakText(peak.value, peak.time, true);
    const QSizeF size(metrics.horizontalAdvance(text) + 2, metrics.height());
    // Beside the dot, on the side away from the line (below a peak above zero), then further
    // and further from it, first that way, then the other.
    const double away = peak.value >= 0 ? 1 : -1;
    const double left = std::clamp(point.x() + 7, area.left() + 2, area.right() - size.width() - 2);
    std::optional<QRectF> box;
    const int rounds = static_cast<int>(area.height() / size.height()) + 1;
    for (int k = 0; k < 2 * rounds && !box; ++k) {
      const double side = k < rounds ? away : -away;
      const double shift = k % rounds;
      const double top = side > 0 ? point.y() + 5 + shift * size.height() : point.y() - 5 - (shift + 1) * size.height();
      const QRectF candidate(QPointF(left, top), size);
      if (!area.contains(candidate)) continue;
      const bool clear = std::none_of(labels.begin(), labels.end(), [&](const PeakLabel& placed) {
        return placed.box && placed.box->intersects(candidate);
      });
      if (clear) box = candidate;
    }
    labels.push_back({peak.line, point, text, box});
  }
  return labels;
}

void drawPanel(QPainter& painter, const QRectF& frame, const PlotPanel& panel, const PanelRange& range) {
  const double legend = legendWidth(panel);
  const QRectF area = dataArea(frame, legend);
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
  for (const AxisTick& tick : axisTicks(range.x0, range.x1, static_cast<int>(area.width() / 90))) {
    const double px = toPixel(tick.value, 0).x();
    painter.setPen(QPen(QColor(0xe0e0e0), 0));
    painter.drawLine(QPointF(px, area.top()), QPointF(px, area.bottom()));
    painter.setPen(Qt::black);
    painter.drawText(QPointF(px - metrics.horizontalAdvance(tick.text) / 2, area.bottom() + metrics.ascent() + 4), tick.text);
  }
  for (const AxisTick& tick : axisTicks(range.y0, range.y1, static_cast<int>(area.height() / 30))) {
    const double py = toPixel(0, tick.value).y();
    painter.setPen(QPen(QColor(0xe0e0e0), 0));
    painter.drawLine(QPointF(area.left(), py), QPointF(area.right(), py));
    painter.setPen(Qt::black);
    painter.drawText(QPointF(area.left() - metrics.horizontalAdvance(tick.text) - 6, py + metrics.ascent() / 2 - 1), tick.text);
  }
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(area);
  painter.drawText(QPointF(area.left(), frame.top() + metrics.ascent() + 4), QString::fromStdString(panel.title));
  const QString xLabel = QString::fromStdString(panel.xLabel);
  painter.drawText(QPointF(area.center().x() - metrics.horizontalAdvance(xLabel) / 2, frame.bottom() - 4), xLabel);

  // The lines, then their peaks above all of them. Of many lines no single edge shows: they are
  // drawn without smoothing, and on a picture of pixels those of many points straight into
  // the pixels (2,000 lines of 6,000 points: 0.59 s as polylines).
  painter.setClipRect(area);
  const bool many = panel.lines.size() > kSmoothedLines;
  painter.setRenderHint(QPainter::Antialiasing, !many);
  std::optional<QImage> pixels;
  if (many && panel.xIsTime && painter.paintEngine() != nullptr && painter.paintEngine()->type() == QPaintEngine::Raster) {
    pixels.emplace(static_cast<int>(std::ceil(area.width())), static_cast<int>(std::ceil(area.height())),
                   QImage::Format_ARGB32_Premultiplied);
    pixels->fill(Qt::transparent);
  }
  const int columns = std::max(1, static_cast<int>(std::ceil(area.width())));
  for (std::size_t l = 0; l < panel.lines.size(); ++l) {
    const PlotLine& line = panel.lines[l];
    if (pixels && drawColumnRaster(*pixels, line.x, line.y, {range.x0, range.x1, range.y0, range.y1}, lineColor(l).rgba())) {
      continue;
    }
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
    QPen pen(lineColor(l), 1, lineDash(l));
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.drawPolyline(points);
  }
  if (pixels) painter.drawImage(area.topLeft(), *pixels);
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
  // The limit at +-limit, dashed, and a ring where each line first went beyond it.
  if (const auto limit = limitOf(panel); limit && panel.xIsTime) {
    QPen pen(kLimitColor, 1, Qt::DashLine);
    pen.setCosmetic(true);
    painter.setPen(pen);
    for (const double bound : {-static_cast<double>(*limit), static_cast<double>(*limit)}) {
      const double py = toPixel(0, bound).y();
      painter.drawLine(QPointF(area.left(), py), QPointF(area.right(), py));
    }
    painter.setPen(QPen(kLimitColor, 2));
    painter.setBrush(Qt::NoBrush);
    for (const auto& line : panel.lines) {
      if (!line.crossing || !isFiniteValue(line.crossing->value)) continue;
      painter.drawEllipse(toPixel(line.crossing->time, line.crossing->value), 6, 6);
    }
  }
  if (panel.xIsTime) {
    for (const PeakLabel& label : peakLabels(panel, range, area)) {
      painter.setPen(QPen(Qt::black, 1));
      painter.setBrush(lineColor(label.line));
      painter.drawEllipse(label.point, 4, 4);
      if (!label.box) continue;
      painter.setPen(lineColor(label.line).darker(140));
      painter.drawText(QPointF(label.box->left() + 1, label.box->top() + metrics.ascent()), label.text);
    }
  }
  painter.setClipping(false);

  // The legend beside the data, its rows from the top.
  const std::vector<QString> rows = legendRows(panel, area.height());
  if (!rows.empty()) {
    const double rowHeight = legendRowHeight();
    const QRectF box(area.right() + 8, area.top(), legend, rowHeight * static_cast<double>(rows.size()) + 6);
    painter.setPen(QPen(QColor(0xa0a0a0), 1));
    painter.setBrush(Qt::white);
    painter.drawRect(box);
    const bool more = rows.size() < panel.lines.size();
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const double y = box.top() + 3 + rowHeight * (static_cast<double>(r) + 0.5);
      if (!more || r + 1 < rows.size()) {
        QPen sample(lineColor(r), 2, lineDash(r));
        painter.setPen(sample);
        painter.drawLine(QPointF(box.left() + 6, y), QPointF(box.left() + 26, y));
      }
      painter.setPen(Qt::black);
      painter.drawText(QPointF(box.left() + 32, y + metrics.ascent() / 2 - 1), rows[r]);
    }
  }
  painter.restore();
}

void drawFailedPanel(QPainter& painter, const QRectF& frame, const std::string& title, const std::string& problem) {
  const QRectF area = dataArea(frame, 0);
  if (area.width() < 2 || area.height() < 2) return;
  painter.save();
  painter.setFont(plotFont(12));
  const QFontMetricsF metrics(painter.font());
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(area);
  painter.drawText(QPointF(area.left(), frame.top() + metrics.ascent() + 4), QString::fromStdString(title));
  painter.setPen(QColor(0xb00000));
  painter.drawText(area.adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap, QString::fromStdString(problem));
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
