#include "view/column_raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace qtv {
namespace {

constexpr QRgb kInk = 0xff102030;

// The rows of a column that hold ink, from the top.
std::vector<int> inkedRows(const QImage& image, int column) {
  std::vector<int> rows;
  for (int row = 0; row < image.height(); ++row) {
    if (image.pixel(column, row) == kInk) rows.push_back(row);
  }
  return rows;
}

// A sawtooth of 4 points a column over 100 columns: each column holds ink from its highest to
// its lowest point, stretched to meet the column before, so every column of the trace is
// inked and no run is broken.
TEST(ColumnRaster, EachColumnSpansItsPointsAndMeetsTheColumnBefore) {
  std::vector<float> x, y;
  for (int i = 0; i < 400; ++i) {
    x.push_back(static_cast<float>(i) * 0.25f);
    y.push_back(static_cast<float>(i % 8) - (i == 200 ? 50.0f : 0.0f));  // a spike at column 50
  }
  QImage image(100, 60, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  // Values 10 (top) down to -50 (bottom): a row per unit.
  ASSERT_TRUE(drawColumnRaster(image, x, y, {0, 100, -50, 10}, kInk));
  for (int column = 0; column < 100; ++column) {
    const auto rows = inkedRows(image, column);
    ASSERT_FALSE(rows.empty()) << column;
    EXPECT_EQ(rows.back() - rows.front() + 1, static_cast<int>(rows.size())) << column;  // one run
  }
  // Column 1 holds the values 4 to 7: rows 3 to 6, reaching up to the row of column 0's 3.
  EXPECT_EQ(inkedRows(image, 1).front(), 3);
  EXPECT_EQ(inkedRows(image, 1).back(), 7);
  // The spike of column 50 reaches the bottom row; column 51 (values 4 to 7, rows 3 to 6)
  // reaches down to the top of column 50's run (its 3, row 7), not further.
  EXPECT_EQ(inkedRows(image, 50).back(), 59);
  EXPECT_EQ(inkedRows(image, 51).back(), 7);
}

// A line of fewer points than two a column, or none in the range, is left to the polyline;
// values that are not finite are passed over.
TEST(ColumnRaster, FewPointsAreLeftToThePolyline) {
  QImage image(100, 50, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  const std::vector<float> sparseX{0, 50, 100}, sparseY{0, 1, 0};
  EXPECT_FALSE(drawColumnRaster(image, sparseX, sparseY, {0, 100, -1, 1}, kInk));
  EXPECT_FALSE(drawColumnRaster(image, sparseX, sparseY, {200, 300, -1, 1}, kInk));
  std::vector<float> x, y;
  for (int i = 0; i < 1000; ++i) {
    x.push_back(static_cast<float>(i) * 0.1f);
    y.push_back(i % 3 ? std::numeric_limits<float>::quiet_NaN() : 0.5f);
  }
  ASSERT_TRUE(drawColumnRaster(image, x, y, {0, 100, -1, 1}, kInk));
  for (int column = 0; column < 100; ++column) EXPECT_EQ(inkedRows(image, column), std::vector<int>{12}) << column;
}

}  // namespace
}  // namespace qtv
