#pragma once
// Drawing of plot panels with QPainter, on any paint device: a widget, an image, an SVG or a
// PDF. Lines of many steps are drawn from the lowest and highest point of each pixel column.
#include <QColor>
#include <QPainter>
#include <QRectF>

#include "outputs/plot_figure.h"

namespace qtv {

// The part of the data a panel shows.
struct PanelRange {
  double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
};

// x over all finite x of the panel's lines; y over the finite values at finite x0 <= x <= x1,
// widened by a twentieth on each side (a flat line gets a range around its value). Always
// finite, whatever the values.
PanelRange rangeOf(const PlotPanel& panel);
PanelRange rangeOf(const PlotPanel& panel, double x0, double x1);

// The colour of the panel's line number `index`.
QColor lineColor(std::size_t index);

// Where the data are drawn inside a panel's `frame`: the frame less the room for the title, the
// tick texts and the axis label.
QRectF dataArea(const QRectF& frame);

// One panel: frame, ticks and their texts, the title, the x label, the lines clipped to the
// data area, the peak of each line (the first step of its largest magnitude) as a dot with its
// value, and a legend. Only the points whose x and y are finite are drawn; over time, a tick
// down from the top edge marks where a line's value is not finite, and the legend counts each
// line's points that are not drawn: "node 6 x (3 not finite)".
void drawPanel(QPainter& painter, const QRectF& frame, const PlotPanel& panel, const PanelRange& range);

// The panels of the figure stacked from top to bottom on a white ground, each over its whole
// range.
void drawFigure(QPainter& painter, const QRectF& frame, const PlotFigure& figure);

}  // namespace qtv
