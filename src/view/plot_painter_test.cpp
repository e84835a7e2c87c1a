// What a panel shows of many lines and of extreme ranges: ticks, line styles, legend rows and
// peak labels.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <set>
#include <utility>

#include "view/axis_ticks.h"
#include "view/plot_file.h"
#include "text/number_text.h"
#include "view/plot_painter.h"

namespace qtv {
namespace {

// Fonts need a running application; writing a picture starts one on the offscreen platform.
class PlotPainter : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (QGuiApplication::instance() == nullptr) {
      static int argc = 1;
      static char name[] = "plot_painter_test";
      static char* argv[] = {name, nullptr};
      qputenv("QT_QPA_PLATFORM", "offscreen");
      static QGuiApplication application(argc, argv);
    }
  }
};

// `count` lines of 101 steps over 10 s, line l a sine of amplitude l + 1 peaking at 2.5 s.
PlotPanel sines(std::size_t count) {
  PlotPanel panel{"displacement", "time (s)", true, {}};
  for (std::size_t l = 0; l < count; ++l) {
    std::vector<float> x, y;
    for (int i = 0; i <= 100; ++i) {
      x.push_back(static_cast<float>(i) * 0.1f);
      y.push_back(static_cast<float>(l + 1) * std::sin(static_cast<float>(i) * 0.1f * 0.2f * 3.14159265f));
    }
    panel.lines.push_back(completeLine("node " + std::to_string(l + 1) + " x", std::move(x), std::move(y)));
  }
  return panel;
}

TEST(AxisTicks, AtLeastThreeShortDistinctTicksOverAnyRange) {
  struct Case {
    double v0, v1;
    int wanted;
    bool exponent;
  };
  const Case cases[] = {
      {0, 10, 5, false},         {0.3, 9.7, 2, false},     {-0.05, 0.05, 3, false},   {1e-30, 3e-30, 5, true},
      {-1e38, 3.4e38, 8, true},  {1000, 1000.001, 4, false}, {-1e-30, 1e-30, 2, true}, {123456.7, 123457.1, 3, false},
      {2.4299, 2.4301, 10, false}, {-3e9, -1e9, 4, true},
  };
  for (const Case& c : cases) {
    const auto ticks = axisTicks(c.v0, c.v1, c.wanted);
    ASSERT_GE(ticks.size(), 3u) << c.v0 << " " << c.v1;
    std::set<QString> texts;
    for (std::size_t k = 0; k < ticks.size(); ++k) {
      const double rounding = (c.v1 - c.v0) * 1e-9;
      EXPECT_GE(ticks[k].value, c.v0 - rounding) << c.v0;
      EXPECT_LE(ticks[k].value, c.v1 + rounding) << c.v1;
      if (k > 0) {
        EXPECT_GT(ticks[k].value, ticks[k - 1].value);
      }
      EXPECT_LE(ticks[k].text.size(), 10) << ticks[k].text.toStdString();
      EXPECT_EQ(ticks[k].text.contains('e'), c.exponent && ticks[k].value != 0) << ticks[k].text.toStdString();
      // The text reads back to the tick's value, to the digits the step shows.
      if (ticks[k].value != 0) {
        EXPECT_NEAR(ticks[k].text.toDouble() / ticks[k].value, 1, 1e-3) << ticks[k].text.toStdString();
      }
      texts.insert(ticks[k].text);
    }
    EXPECT_EQ(texts.size(), ticks.size()) << c.v0 << " " << c.v1;
  }
  std::vector<QString> texts;
  for (const auto& tick : axisTicks(1e-30, 3e-30, 5)) texts.push_back(tick.text);
  EXPECT_EQ(texts, (std::vector<QString>{"1.0e-30", "1.5e-30", "2.0e-30", "2.5e-30", "3.0e-30"}));
  texts.clear();
  for (const auto& tick : axisTicks(-0.05, 0.05, 3)) texts.push_back(tick.text);
  EXPECT_EQ(texts, (std::vector<QString>{"-0.05", "0.00", "0.05"}));
}

TEST_F(PlotPainter, FortyLinesLookDifferent) {
  std::set<std::pair<QRgb, int>> styles;
  for (std::size_t l = 0; l < 40; ++l) styles.insert({lineColor(l).rgb(), static_cast<int>(lineDash(l))});
  EXPECT_EQ(styles.size(), 40u);
}

TEST_F(PlotPainter, LegendShowsWhatFitsAndCountsTheRest) {
  const PlotPanel few = sines(3), many = sines(60);
  const auto all = legendRows(few, 300);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[2], "node 3 x");
  for (const double height : {60.0, 200.0, 600.0}) {
    const auto rows = legendRows(many, height);
    ASSERT_GE(rows.size(), 2u) << height;
    EXPECT_EQ(rows[0], "node 1 x");
    EXPECT_EQ(rows.back(), QString("+%1 more").arg(60 - (rows.size() - 1))) << height;
    // Each further row is one more line of text in the height.
    EXPECT_LE(static_cast<double>(rows.size()) * 15, height) << height;
  }
  EXPECT_TRUE(legendRows(many, 5).empty());
  EXPECT_EQ(legendRows(many, 10000).size(), 60u);
}

// Thirty lines peaking at the same step: only the five largest are labelled, largest first,
// and no two labels overlap nor leave the data area.
TEST_F(PlotPainter, OnlyTheLargestPeaksAreLabelledApart) {
  const PlotPanel panel = sines(30);
  const QRectF area = dataArea(QRectF(0, 0, 900, 260), legendWidth(panel));
  const auto labels = peakLabels(panel, rangeOf(panel), area);
  ASSERT_EQ(labels.size(), kLabelledPeaks);
  for (std::size_t k = 0; k < labels.size(); ++k) {
    EXPECT_EQ(labels[k].line, 29 - k);
    ASSERT_TRUE(labels[k].box) << k;
    EXPECT_TRUE(area.contains(*labels[k].box)) << k;
    for (std::size_t j = 0; j < k; ++j) EXPECT_FALSE(labels[k].box->intersects(*labels[j].box)) << j << " " << k;
  }
  // Outside the time shown, a peak is not labelled.
  EXPECT_TRUE(peakLabels(panel, rangeOf(panel, 5, 10), area).empty());
}

// Six lines peaking near one another: each peak is labelled with the history it belongs to,
// no label overlaps another or a dot, and where the panel has room a label covers no pixel of
// the lines. Few lines need no note under the legend.
TEST_F(PlotPainter, AFewLinesHaveEveryPeakLabelledApartAndOffTheLines) {
  PlotPanel panel = sines(6);
  panel.lines[3].label = "node 40 z";
  const QRectF area = dataArea(QRectF(0, 0, 1000, 300), legendWidth(panel));
  const PanelRange range = rangeOf(panel);
  const auto labels = peakLabels(panel, range, area);
  ASSERT_EQ(labels.size(), 6u);
  QImage lines(area.size().toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
  lines.fill(Qt::transparent);
  {
    QPainter painter(&lines);
    drawLines(painter, QRectF(QPointF(0, 0), area.size()), panel, range);
  }
  std::set<std::size_t> labelled;
  for (std::size_t k = 0; k < labels.size(); ++k) {
    const PeakLabel& label = labels[k];
    labelled.insert(label.line);
    ASSERT_TRUE(label.box) << k;
    EXPECT_TRUE(area.contains(*label.box)) << k;
    const PlotLine& line = panel.lines[label.line];
    const std::string start = line.label + " displacement: " + readableText(line.statistics.peakValue()) + " at ";
    EXPECT_EQ(label.text.toStdString().substr(0, start.size()), start) << k;
    for (std::size_t j = 0; j < labels.size(); ++j) {
      const QRectF dot(labels[j].point - QPointF(4, 4), QSizeF(8, 8));
      EXPECT_FALSE(dot.intersects(*label.box)) << j << " " << k;
      if (j != k) {
        EXPECT_FALSE(labels[j].box->intersects(*label.box)) << j << " " << k;
      }
    }
    const QRect box = label.box->translated(-area.topLeft()).toAlignedRect();
    for (int y = std::max(box.top(), 0); y <= std::min(box.bottom(), lines.height() - 1); ++y) {
      for (int x = std::max(box.left(), 0); x <= std::min(box.right(), lines.width() - 1); ++x) {
        ASSERT_EQ(qAlpha(lines.pixel(x, y)), 0) << k << " at " << x << "," << y;
      }
    }
  }
  EXPECT_EQ(labelled.size(), 6u);
  EXPECT_EQ(labels.front().line, 5u);  // the largest first
  EXPECT_FALSE(peakNote(panel));
  EXPECT_EQ(peakNote(sines(30)).value_or(""), QString("peaks: the %1 largest labelled").arg(kLabelledPeaks));
}

}  // namespace
}  // namespace qtv

namespace qtv {
namespace {

// A limit of 1.5 on sines of amplitude 1 and 2: dashed red lines at +-1.5 (the range takes
// them in even without a line reaching them), a red ring where the line of amplitude 2 crossed,
// and its legend saying when.
TEST_F(PlotPainter, ALimitIsDrawnAtPlusAndMinusAndTheCrossingRinged) {
  PlotPanel panel = sines(2);
  for (auto& line : panel.lines) line.limit = 1.5f;
  const std::size_t beyond = 14;  // the first step of line 1 above 1.5
  ASSERT_GT(panel.lines[1].y[beyond], 1.5f);
  ASSERT_LE(panel.lines[1].y[beyond - 1], 1.5f);
  panel.lines[1].crossing = LimitCrossing{3, 0, 0, panel.lines[1].y[beyond], panel.lines[1].x[beyond], 1.5f};
  PlotPanel within = sines(1);
  within.lines[0].limit = 1.5f;
  const PanelRange range = rangeOf(within);
  EXPECT_LE(range.y0, -1.5);
  EXPECT_GE(range.y1, 1.5);

  const QRectF frame(0, 0, 900, 500);
  QImage image(900, 500, QImage::Format_ARGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    drawPanel(painter, frame, panel, rangeOf(panel));
  }
  const QRectF area = dataArea(frame, legendWidth(panel));
  const PanelRange shown = rangeOf(panel);
  const auto rowOf = [&](double value) { return area.bottom() - (value - shown.y0) / (shown.y1 - shown.y0) * area.height(); };
  const auto reddish = [&](int x, int y) {
    const QColor c = image.pixelColor(x, y);
    return c.red() > 150 && c.green() < 120 && c.blue() < 120;
  };
  // Along each limit row, red dashes across the width.
  for (const double bound : {1.5, -1.5}) {
    int red = 0;
    const int y = static_cast<int>(std::round(rowOf(bound)));
    for (int x = static_cast<int>(area.left()) + 2; x < static_cast<int>(area.right()) - 2; ++x) {
      red += reddish(x, y) || reddish(x, y - 1) || reddish(x, y + 1);
    }
    EXPECT_GT(red, area.width() / 4) << bound;
  }
  // The ring: red 6 pixels left of the crossing point.
  const double px = area.left() + (panel.lines[1].x[beyond] - shown.x0) / (shown.x1 - shown.x0) * area.width();
  const int py = static_cast<int>(std::round(rowOf(panel.lines[1].y[beyond])));
  bool ring = false;
  for (int dx = -8; dx <= -4; ++dx) ring = ring || reddish(static_cast<int>(std::round(px)) + dx, py);
  EXPECT_TRUE(ring);
  const auto rows = legendRows(panel, area.height());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].toStdString(), "node 1 x");
  EXPECT_EQ(rows[1].toStdString(), "node 2 x (beyond limit at 1.4 s)");
}

}  // namespace
}  // namespace qtv
