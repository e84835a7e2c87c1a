#pragma once
// Many lines of many points, drawn straight into the pixels of an image: in each pixel column a
// line covers the rows from its lowest to its highest point there, stretched to meet the rows
// it covers in the column before, so it stays one unbroken trace. This is what a one-pixel
// polyline through the same points covers, drawn without a polyline: a redraw of thousands of
// lines costs a pass over their points.
#include <QImage>
#include <QRgb>
#include <span>

namespace qtv {

struct ColumnRasterRange {
  double x0, x1, y0, y1;  // the data that the image's width and height span
};

// Draws the points of (x, y) with x in [x0, x1] into `image` in `colour`; x does not
// decrease; points that are not finite are passed over. Returns false, having drawn nothing,
// when the points are too few for columns (fewer than two for each pixel column they span):
// such a line is drawn as a polyline instead.
bool drawColumnRaster(QImage& image, std::span<const float> x, std::span<const float> y, const ColumnRasterRange& range,
                      QRgb colour);

}  // namespace qtv
