#pragma once
// Drawing of plot panels with QPainter, on any paint device: a widget, an image, an SVG or a
// PDF. Lines of many steps are drawn from the lowest and highest point of each pixel column.
#include <QColor>
#include <QPainter>
#include <QRectF>
#include <optional>
#include <vector>

#include "outputs/plot_figure.h"

namespace qtv {

// The part of the data a panel shows.
struct PanelRange {
  double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
};

// x over all finite x of the panel's lines; y over the finite values at finite x0 <= x <= x1,
// widened by a twentieth on each side (a flat line gets a range around its value); y takes in
// +-limit of lines that have one. Always finite, whatever the values.
PanelRange rangeOf(const PlotPanel& panel);
PanelRange rangeOf(const PlotPanel& panel, double x0, double x1);

// The colour of the panel's line number `index`: ten colours, and with each ten lines the
// next dash style (solid, dashed, dotted, dash-dotted), so that 40 lines look different.
QColor lineColor(std::size_t index);
Qt::PenStyle lineDash(std::size_t index);

// The width of the legend of the panel's lines (0 without lines).
double legendWidth(const PlotPanel& panel);

// Where the data are drawn inside a panel's `frame`: the frame less the room for the title, the
// tick texts, the axis label and, at the right, a legend `legendRoom` wide.
QRectF dataArea(const QRectF& frame, double legendRoom);

// The rows of the legend of a panel whose data area is `areaHeight` high: a row per line while
// they fit, otherwise as many as fit with "+N more" as the last.
std::vector<QString> legendRows(const PlotPanel& panel, double areaHeight);

// The peak (the first step of the largest magnitude) of one of the lines, with the text drawn
// beside it in `box`, or no box where no room is left.
struct PeakLabel {
  std::size_t line;
  QPointF point;
  QString text;
  std::optional<QRectF> box;
};
inline constexpr std::size_t kLabelledPeaks = 5;
// The peaks of the kLabelledPeaks lines of the largest |peak| within the range, largest first,
// their texts inside `area` and clear of each other.
std::vector<PeakLabel> peakLabels(const PlotPanel& panel, const PanelRange& range, const QRectF& area);

// One panel: frame, ticks and their texts, the title, the x label, the lines clipped to the
// data area, the peakLabels as dots with their values, and the legend beside the data. Only the
// points whose x and y are finite are drawn; over time, a tick down from the top edge marks
// where a line's value is not finite, and the legend counts each line's points that are not
// drawn: "node 6 x (3 not finite)". The lines' limit is drawn as dashed lines at +-limit, and a
// ring marks where each line first went beyond it, as its legend says ("node 6 x (beyond
// limit at 3.45 s)").
void drawPanel(QPainter& painter, const QRectF& frame, const PlotPanel& panel, const PanelRange& range);

// A panel that could not be read: its frame, its title and, inside, why.
void drawFailedPanel(QPainter& painter, const QRectF& frame, const std::string& title, const std::string& problem);

// The panels of the figure stacked from top to bottom on a white ground, each over its whole
// range.
void drawFigure(QPainter& painter, const QRectF& frame, const PlotFigure& figure);

}  // namespace qtv
