/*
 * Rasterises one line in two passes over its pixel columns. The first pass records, for each
 * column, the top and bottom rows its finite points fall in. The second fills each column's rows,
 * widened to reach the previous inked column's run. The count check returns false before the image
 * is touched.
 */
#include "view/column_raster.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "text/float_bits.h"

namespace qtv {

bool drawColumnRaster(QImage& image, std::span<const float> x, std::span<const float> y, const ColumnRasterRange& range,
                      QRgb colour) {
  const int width = image.width(), height = image.height();
  const std::size_t size = std::min(x.size(), y.size());
  if (width < 1 || height < 1 || !(range.x1 > range.x0) || !(range.y1 > range.y0)) return false;
  const auto begin = static_cast<std::size_t>(std::lower_bound(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(size), range.x0) - x.begin());
  const auto end = static_cast<std::size_t>(std::upper_bound(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(size), range.x1) - x.begin());
  if (end <= begin) return false;
  const double xScale = width / (range.x1 - range.x0), yScale = height / (range.y1 - range.y0);
  const double spanned = (static_cast<double>(x[end - 1]) - static_cast<double>(x[begin])) * xScale;
  // For example, 3 points spanning 0..100 on a 100-pixel width need 200 points, so they go to the
  // polyline. The floor of 1.0 asks at least two points when all fall in one column.
  if (static_cast<double>(end - begin) < 2 * std::max(spanned, 1.0)) return false;

  constexpr int kEmpty = std::numeric_limits<int>::max();
  // The rows a line covers in each column, from the top: its highest value is the top row.
  std::vector<int> first(static_cast<std::size_t>(width), kEmpty), last(static_cast<std::size_t>(width), -1);
  for (std::size_t i = begin; i < end; ++i) {
    if (!isFiniteValue(x[i]) || !isFiniteValue(y[i])) continue;
    // An x equal to x1 maps to column width, so it is clamped to the last column.
    const int column = std::clamp(static_cast<int>((static_cast<double>(x[i]) - range.x0) * xScale), 0, width - 1);
    const double at = (range.y1 - static_cast<double>(y[i])) * yScale;
    // Rows run from y1 (row 0) down to y0 (row height). Values beyond are clamped to -1 or height,
    // so they still stretch a neighbour's run but are cut off when filling.
    const int row = static_cast<int>(std::clamp(at, -1.0, static_cast<double>(height)));
    auto& top = first[static_cast<std::size_t>(column)];
    auto& bottom = last[static_cast<std::size_t>(column)];
    top = std::min(top, row), bottom = std::max(bottom, row);
  }
  // The pixels once: each scanLine() of a non-const image would check whether to copy it.
  uchar* const bits = image.bits();
  const auto bytesPerLine = static_cast<std::size_t>(image.bytesPerLine());
  int previousTop = kEmpty, previousBottom = -1;
  for (int column = 0; column < width; ++column) {
    int top = first[static_cast<std::size_t>(column)], bottom = last[static_cast<std::size_t>(column)];
    if (top == kEmpty) continue;
    // Meet the rows of the column before, so the trace has no gap.
    if (previousTop != kEmpty) {
      // The widening uses the previous column's own rows, saved below, not its widened ones. In
      // the test, column 1's rows 3..6 meet column 0's rows 7..10 and become 3..7.
      top = std::min(top, previousBottom);
      bottom = std::max(bottom, previousTop);
    }
    previousTop = first[static_cast<std::size_t>(column)], previousBottom = last[static_cast<std::size_t>(column)];
    for (int row = std::max(top, 0); row <= std::min(bottom, height - 1); ++row) {
      reinterpret_cast<QRgb*>(bits + static_cast<std::size_t>(row) * bytesPerLine)[column] = colour;
    }
  }
  return true;
}

}  // namespace qtv
