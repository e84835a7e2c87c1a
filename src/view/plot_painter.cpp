#include "view/plot_painter.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <new>
#include <optional>

#include "outputs/peak_statistics.h"
#include "text/float_bits.h"
#include "text/number_text.h"
#include "text/step_time_text.h"
#include "view/axis_ticks.h"
#include "view/column_decimation.h"
#include "view/column_raster.h"

namespace qtv {
namespace {

// Lines drawn smoothed; more are drawn with plain pixels.
constexpr std::size_t kSmoothedLines = 100;

// What a point of a line's path takes in an SVG or PDF file, about.
constexpr std::size_t kBytesPerPathPoint = 14;
// The pixels of a picture of the lines per unit of a file of paths: twice as sharp as the
// picture of pixels of the same size.
constexpr int kLineLayerScale = 2;
constexpr double kMostLayerPixels = 32e6;

constexpr double kLeftRoom = 78, kRightRoom = 16, kTopRoom = 26, kBottomRoom = 40;

QFont plotFont(double pixelSize) {
  QFont font("DejaVu Sans");
  font.setPixelSize(static_cast<int>(pixelSize));
  return font;
}

// "0.0123 at 9.1 s": the time of a history's step as people read it.
QString peakText(float value, float time, float DT) {
  return QString::fromStdString(readableText(value) + " at " + timeText(time, DT) + " s");
}

// The legend's text of a line: its label, how many of its points are not drawn, and when it
// went beyond its limit.
QString legendText(const PlotLine& line, float DT) {
  const std::uint64_t count = line.notFinite;
  std::string text = line.label + (count > 0 ? " (" + std::to_string(count) + " not finite)" : "");
  if (line.crossing) text += " (beyond limit at " + timeText(line.crossing->time, DT) + " s)";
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
  for (const auto& line : panel.lines) texts.push_back(metrics.elidedText(legendText(line, panel.DT), Qt::ElideRight, kLegendTextWidth));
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
  if (const auto note = peakNote(panel)) width = std::max(width, metrics.horizontalAdvance(*note) - 26);
  for (const auto& text : legendTexts(panel)) width = std::max(width, metrics.horizontalAdvance(text));
  return width + 38;
}

QRectF dataArea(const QRectF& frame, double legendRoom) {
  return frame.adjusted(kLeftRoom, kTopRoom, -kRightRoom - (legendRoom > 0 ? legendRoom + 8 : 0), -kBottomRoom);
}

std::vector<QString> legendRows(const PlotPanel& panel, double areaHeight) {
  std::vector<QString> rows = legendTexts(panel);
  // The note on the peaks labelled takes a row under the legend.
  const double room = areaHeight - 6 - (peakNote(panel) ? legendRowHeight() : 0);
  const auto fit = static_cast<std::size_t>(std::max(0.0, std::floor(room / legendRowHeight())));
  if (rows.size() <= fit) return rows;
  if (fit == 0) return {};
  rows.resize(fit - 1);
  rows.push_back(QString("+%1 more").arg(panel.lines.size() - rows.size()));
  return rows;
}

namespace {

// The pixels of `area` that the panel's lines cover, as a table of sums: covered(r) counts those
// inside any rectangle in O(1), so a label can be placed over as few of them as it can.
class LineCover {
 public:
  LineCover(const PlotPanel& panel, const PanelRange& range, const QRectF& area)
      : scale_(std::min(1.0, std::sqrt(kMostPixels / std::max(1.0, area.width() * area.height())))),
        width_(std::max(1, static_cast<int>(std::ceil(area.width() * scale_)))),
        height_(std::max(1, static_cast<int>(std::ceil(area.height() * scale_)))),
        origin_(area.topLeft()),
        sums_(static_cast<std::size_t>(width_ + 1) * static_cast<std::size_t>(height_ + 1), 0) {
    QImage lines(width_, height_, QImage::Format_ARGB32_Premultiplied);
    lines.fill(Qt::transparent);
    {
      QPainter painter(&lines);
      drawLines(painter, QRectF(QPointF(0, 0), area.size() * scale_), panel, range);
    }
    for (int row = 0; row < height_; ++row) {
      const auto* pixels = reinterpret_cast<const QRgb*>(lines.constScanLine(row));
      std::uint32_t inRow = 0;
      for (int column = 0; column < width_; ++column) {
        inRow += qAlpha(pixels[column]) != 0 ? 1u : 0u;
        sum(row + 1, column + 1) = sum(row, column + 1) + inRow;
      }
    }
  }

  // The covered pixels inside `box` (in the panel's coordinates), counted at the cover's scale.
  double covered(const QRectF& box) const {
    // Every pixel the box touches.
    const auto clampTo = [](double v, int most) { return std::clamp(static_cast<int>(v), 0, most); };
    const int left = clampTo(std::floor((box.left() - origin_.x()) * scale_), width_);
    const int right = clampTo(std::ceil((box.right() - origin_.x()) * scale_), width_);
    const int top = clampTo(std::floor((box.top() - origin_.y()) * scale_), height_);
    const int bottom = clampTo(std::ceil((box.bottom() - origin_.y()) * scale_), height_);
    return static_cast<double>(sum(bottom, right)) - sum(top, right) - sum(bottom, left) + sum(top, left);
  }

 private:
  std::uint32_t& sum(int row, int column) {
    return sums_[static_cast<std::size_t>(row) * static_cast<std::size_t>(width_ + 1) + static_cast<std::size_t>(column)];
  }
  std::uint32_t sum(int row, int column) const {
    return sums_[static_cast<std::size_t>(row) * static_cast<std::size_t>(width_ + 1) + static_cast<std::size_t>(column)];
  }

  // A picture of many millions of pixels is looked at coarser: placing labels needs no more.
  static constexpr double kMostPixels = 4e6;
  double scale_;
  int width_, height_;
  QPointF origin_;
  std::vector<std::uint32_t> sums_;
};

// The distance from `point` to the nearest point of `box`.
double distanceTo(const QRectF& box, QPointF point) {
  const double dx = std::max({box.left() - point.x(), 0.0, point.x() - box.right()});
  const double dy = std::max({box.top() - point.y(), 0.0, point.y() - box.bottom()});
  return std::hypot(dx, dy);
}

}  // namespace

std::optional<QString> peakNote(const PlotPanel& panel) {
  if (!panel.xIsTime || panel.lines.size() <= kAllPeaksLabelled) return std::nullopt;
  return QString("peaks: the %1 largest labelled").arg(kLabelledPeaks);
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
  const auto larger = [](const Peak& a, const Peak& b) { return std::fabs(a.value) > std::fabs(b.value); };
  std::stable_sort(peaks.begin(), peaks.end(), larger);
  // Of many lines the largest, each peak once: lines of the same history (symmetric parts of a
  // model) share one label.
  if (panel.lines.size() > kAllPeaksLabelled) {
    std::vector<Peak> chosen;
    for (const Peak& peak : peaks) {
      if (chosen.size() == kLabelledPeaks) break;
      const bool same = std::any_of(chosen.begin(), chosen.end(), [&](const Peak& other) {
        return other.time == peak.time && other.value == peak.value;
      });
      if (!same) chosen.push_back(peak);
    }
    peaks = std::move(chosen);
  }

  std::vector<PeakLabel> labels;
  for (const Peak& peak : peaks) {
    const QPointF point(area.left() + (peak.time - range.x0) / (range.x1 - range.x0) * area.width(),
                        area.bottom() - (peak.value - range.y0) / (range.y1 - range.y0) * area.height());
    const PlotLine& line = panel.lines[peak.line];
    labels.push_back({peak.line, point, QString::fromStdString(line.label + ' ' + panel.title + ": ") +
                                            peakText(peak.value, peak.time, panel.DT), std::nullopt});
  }
  if (labels.empty() || area.width() < 2 || area.height() < 2) return labels;

  // Each label, largest peak first, where the line pixels it covers and its distance from its
  // dot cost least, among the places inside the area that overlap no label placed before and
  // no dot. A pixel covered costs as much as three pixels further away: a label goes some way
  // to keep off the lines, tied to its dot by a thin line, but not across the panel.
  const LineCover cover(panel, range, area);
  const QFontMetricsF metrics = plotMetrics();
  constexpr double kDotRoom = 5, kStep = 4;
  constexpr double kCoveredWeight = 3;
  for (PeakLabel& label : labels) {
    const QSizeF size(metrics.horizontalAdvance(label.text) + 2, metrics.height());
    double best = std::numeric_limits<double>::infinity();
    for (double top = area.top() + 1; top + size.height() <= area.bottom() - 1; top += kStep) {
      for (double left = area.left() + 2; left + size.width() <= area.right() - 2; left += kStep) {
        const QRectF candidate(QPointF(left, top), size);
        const double distance = distanceTo(candidate, label.point);
        if (distance >= best) continue;
        const double cost = cover.covered(candidate) * kCoveredWeight + distance;
        if (cost >= best) continue;
        const auto overlaps = [&](const PeakLabel& other) {
          const QRectF dot(other.point - QPointF(kDotRoom, kDotRoom), QSizeF(2 * kDotRoom, 2 * kDotRoom));
          return (other.box && other.box->intersects(candidate)) || dot.intersects(candidate);
        };
        if (std::any_of(labels.begin(), labels.end(), overlaps)) continue;
        best = cost;
        label.box = candidate;
      }
    }
  }
  return labels;
}

namespace {

// The colours of a picture of lines: the lines', the limit's and the transparent ground.
QList<QRgb> layerColours() {
  QList<QRgb> colours{qRgba(0, 0, 0, 0), kLimitColor.rgba()};
  for (std::size_t l = 0; l < 10; ++l) colours.push_back(lineColor(l).rgba());
  return colours;
}

}  // namespace

std::size_t linePathBytes(const PlotPanel& panel, const PanelRange& range, double areaWidth) {
  const auto columns = static_cast<std::size_t>(std::max(1.0, std::ceil(areaWidth)));
  std::size_t points = 0;
  for (const PlotLine& line : panel.lines) {
    std::size_t shown = std::min(line.x.size(), line.y.size());
    if (panel.xIsTime) {
      const auto end = line.x.begin() + static_cast<std::ptrdiff_t>(shown);
      shown = static_cast<std::size_t>(std::upper_bound(line.x.begin(), end, range.x1) -
                                       std::lower_bound(line.x.begin(), end, range.x0));
      shown = std::min(shown, 4 * columns);
    }
    points += shown;
  }
  return points * kBytesPerPathPoint;
}

void drawLines(QPainter& painter, const QRectF& area, const PlotPanel& panel, const PanelRange& range) {
  const double xScale = area.width() / (range.x1 - range.x0);
  const double yScale = area.height() / (range.y1 - range.y0);
  const auto toPixel = [&](double x, double y) {
    return QPointF(area.left() + (x - range.x0) * xScale, area.bottom() - (y - range.y0) * yScale);
  };
  painter.save();
  painter.setClipRect(area);
  // Of many lines no single edge shows: they are drawn without smoothing, and on a picture of
  // pixels those of many points straight into the pixels (2,000 lines of 6,000 points: 0.59 s
  // as polylines), at the picture's own pixel density.
  const bool many = panel.lines.size() > kSmoothedLines;
  painter.setRenderHint(QPainter::Antialiasing, !many);
  std::optional<QImage> pixels;
  if (many && panel.xIsTime && painter.paintEngine() != nullptr && painter.paintEngine()->type() == QPaintEngine::Raster) {
    const double ratio = painter.device()->devicePixelRatioF();
    pixels.emplace(static_cast<int>(std::ceil(area.width() * ratio)), static_cast<int>(std::ceil(area.height() * ratio)),
                   QImage::Format_ARGB32_Premultiplied);
    pixels->setDevicePixelRatio(ratio);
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
  if (pixels) painter.drawImage(QRectF(area.topLeft(), pixels->deviceIndependentSize()), *pixels);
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
  painter.restore();
}

void drawPanel(QPainter& painter, const QRectF& frame, const PlotPanel& panel, const PanelRange& range, bool vectorLines) {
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

  // The lines, then their peaks above all of them. In a file of paths, lines whose paths would
  // make it large are one picture of pixels under the paths of everything else.
  painter.setClipRect(area);
  const bool paths = painter.paintEngine() == nullptr || painter.paintEngine()->type() != QPaintEngine::Raster;
  if (paths && !vectorLines && linePathBytes(panel, range, area.width()) > kMostLinePathBytes) {
    const QSize size(static_cast<int>(std::ceil(area.width())), static_cast<int>(std::ceil(area.height())));
    // Twice as sharp as the picture, but never beyond kMostLayerPixels: a picture of 20000 x
    // 20000 points gets a coarser layer rather than gigabytes.
    const double scale = std::min(static_cast<double>(kLineLayerScale),
                                  std::sqrt(kMostLayerPixels / (static_cast<double>(size.width()) * size.height())));
    QImage layer((QSizeF(size) * scale).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull()) throw std::bad_alloc();
    layer.setDevicePixelRatio(scale);
    layer.fill(Qt::transparent);
    {
      QPainter layerPainter(&layer);
      drawLines(layerPainter, QRectF(QPointF(0, 0), QSizeF(size)), panel, range);
    }
    // Lossless: a JPEG of thin lines would smear them. Of a few colours, a byte a pixel.
    painter.setRenderHint(QPainter::LosslessImageRendering, true);
    painter.drawImage(QRectF(area.topLeft(), QSizeF(size)), layer.convertToFormat(QImage::Format_Indexed8, layerColours()));
  } else {
    drawLines(painter, area, panel, range);
  }
  painter.setRenderHint(QPainter::Antialiasing, true);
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
      // A label away from its dot is tied to it by a thin line.
      const QPointF nearest(std::clamp(label.point.x(), label.box->left(), label.box->right()),
                            std::clamp(label.point.y(), label.box->top(), label.box->bottom()));
      if (QLineF(label.point, nearest).length() > 8) {
        painter.setPen(QPen(lineColor(label.line).darker(140), 0.8));
        painter.drawLine(label.point, nearest);
      }
      painter.fillRect(*label.box, QColor(255, 255, 255, 215));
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
    if (const auto note = peakNote(panel)) {
      painter.setPen(QColor(0x505050));
      painter.drawText(QPointF(box.left() + 6, box.bottom() + 3 + metrics.ascent()), *note);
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

void drawFigure(QPainter& painter, const QRectF& frame, const PlotFigure& figure, bool vectorLines) {
  painter.fillRect(frame, Qt::white);
  if (figure.panels.empty()) return;
  const double height = frame.height() / static_cast<double>(figure.panels.size());
  for (std::size_t p = 0; p < figure.panels.size(); ++p) {
    const QRectF panelFrame(frame.left(), frame.top() + height * static_cast<double>(p), frame.width(), height);
    drawPanel(painter, panelFrame, figure.panels[p], rangeOf(figure.panels[p]), vectorLines);
  }
}

}  // namespace qtv
