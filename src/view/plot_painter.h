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
// in `box`, or no box where no room is left.
struct PeakLabel {
  std::size_t line;
  QPointF point;
  QString text;  // "node 12 x displacement: -0.0123 at 9.1 s"
  std::optional<QRectF> box;
};
// A panel of up to kAllPeaksLabelled lines labels the peak of each; one of more labels those of
// the kLabelledPeaks lines of the largest |peak|, and its legend says so (peakNote).
inline constexpr std::size_t kAllPeaksLabelled = 10;
inline constexpr std::size_t kLabelledPeaks = 5;
// The labelled peaks within the range, largest first, each text naming its history. Each box
// lies inside `area`, overlaps no other box and no peak's dot, and of such places takes the one
// where the line pixels it covers (each weighing three) plus its distance from its dot are least.
std::vector<PeakLabel> peakLabels(const PlotPanel& panel, const PanelRange& range, const QRectF& area);
// "peaks: the 5 largest labelled" under the legend of a time panel that labels only some.
std::optional<QString> peakNote(const PlotPanel& panel);

// The size an SVG or PDF file takes, about, for the panel's lines drawn as paths over `range`
// in a data area `areaWidth` wide.
std::size_t linePathBytes(const PlotPanel& panel, const PanelRange& range, double areaWidth);
// Beyond this, the lines of a panel in an SVG or PDF file are one picture of pixels under the
// paths of the axes, the texts and the legend.
inline constexpr std::size_t kMostLinePathBytes = std::size_t{3} << 20;

// The panel's lines over `range` clipped to `area`, and a tick down from its top edge where a
// line's values are not finite. A painter of pixels takes many lines straight into the pixels.
void drawLines(QPainter& painter, const QRectF& area, const PlotPanel& panel, const PanelRange& range);

// One panel: frame, ticks and their texts, the title, the x label, the lines clipped to the
// data area, the peakLabels as dots with their values, and the legend beside the data. Only the
// points whose x and y are finite are drawn; over time, a tick down from the top edge marks
// where a line's value is not finite, and the legend counts each line's points that are not
// drawn: "node 6 x (3 not finite)". The lines' limit is drawn as dashed lines at +-limit, and a
// ring marks where each line first went beyond it, as its legend says ("node 6 x (beyond
// limit at 3.45 s)"). In an SVG or PDF file the lines are paths, or one picture of pixels where
// their paths would pass kMostLinePathBytes, unless `vectorLines` asks for paths whatever the size.
void drawPanel(QPainter& painter, const QRectF& frame, const PlotPanel& panel, const PanelRange& range,
               bool vectorLines = false);

// A panel that could not be read: its frame, its title and, inside, why.
void drawFailedPanel(QPainter& painter, const QRectF& frame, const std::string& title, const std::string& problem);

// The panels of the figure stacked from top to bottom on a white ground, each over its whole
// range.
void drawFigure(QPainter& painter, const QRectF& frame, const PlotFigure& figure, bool vectorLines = false);

}  // namespace qtv
