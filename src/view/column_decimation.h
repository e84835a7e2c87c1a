#pragma once
// A line of many more points than pixel columns is drawn from a few points per column: in
// each column the first, the lowest, the highest and the last point, in step order. The
// polyline through them covers exactly the pixels the full line covers, at a cost that
// follows the width of the plot, not the number of steps.
#include <cstddef>
#include <span>
#include <vector>

namespace qtv {

// The indices of the points of (x, y) to draw when x0 .. x1 spans `columns` pixel columns; x
// does not decrease. Only points whose x and y are finite are drawn: the others are passed
// over, in a column as between columns. The last drawn point before x0 and the first after x1
// are kept, so the line runs on to the edges. Ascending, without repeats.
std::vector<std::size_t> decimateByColumn(std::span<const float> x, std::span<const float> y, double x0,
                                          double x1, int columns);

}  // namespace qtv
