#include "view/plot_file.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <limits>
#include <filesystem>
#include <fstream>

#include "platform/program_end.h"
#include "temporary_directory.h"
#include "view/plot_painter.h"

namespace qtv {
namespace {

using test::TemporaryDirectory;

// Two panels: a decaying oscillation of 50,001 steps and a short line.
PlotFigure someFigure() {
  PlotFigure figure;
  PlotPanel& oscillation = figure.panels.emplace_back(PlotPanel{"displacement", "time (s)", true, {}});
  PlotLine line{"node 2 x", {}, {}};
  for (int i = 0; i <= 50'000; ++i) {
    const float t = static_cast<float>(i) * 0.001f;
    line.x.push_back(t);
    line.y.push_back(std::exp(-0.1f * t) * std::sin(6.0f * t) * 0.02f);
  }
  oscillation.lines.push_back(line);
  figure.panels.push_back(PlotPanel{"velocity", "time (s)", true, {{"node 3 y", {0, 1, 2}, {-1, 4, 2}}}});
  return figure;
}

// Every pixel of the first line colour (the first line of each panel), blended with the white
// ground by the smoothing of the lines, lies inside the axes of a panel; the long line crosses
// nearly all of its panel's width.
TEST(PlotFile, LinePixelsFallWithinTheAxes) {
  TemporaryDirectory directory;
  const std::string path = directory.file("plot.png");
  writePlotFile(someFigure(), path, 1000, 700);
  QImage image;
  ASSERT_TRUE(image.load(QString::fromStdString(path)));
  ASSERT_EQ(image.size(), QSize(1000, 700));
  const QRectF firstArea = dataArea(QRectF(0, 0, 1000, 350));
  const QRectF secondArea = dataArea(QRectF(0, 350, 1000, 350));
  const QColor colour = lineColor(0);
  // At least a fifth of the colour over white: blue well above red.
  const auto isLinePixel = [&](QRgb pixel) {
    return qBlue(pixel) - qRed(pixel) > (colour.blue() - colour.red()) / 5;
  };
  std::size_t inside = 0;
  std::vector<bool> columns(1000);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (!isLinePixel(image.pixel(x, y))) continue;
      const bool inFirst = firstArea.adjusted(-1, -1, 1, 1).contains(x, y);
      ASSERT_TRUE(inFirst || secondArea.adjusted(-1, -1, 1, 1).contains(x, y)) << x << ',' << y;
      if (!inFirst) continue;
      ++inside;
      columns[static_cast<std::size_t>(x)] = true;
    }
  }
  EXPECT_GT(std::count(columns.begin(), columns.end(), true), firstArea.width() * 0.98);
  EXPECT_GT(inside, 1000u);
}

TEST(PlotFile, WritesEachFormat) {
  TemporaryDirectory directory;
  const struct {
    const char* name;
    std::string start;
  } cases[] = {{"plot.png", "\x89PNG"}, {"plot.svg", "<?xml"}, {"plot.pdf", "%PDF"}};
  for (const auto& c : cases) {
    writePlotFile(someFigure(), directory.file(c.name), 800, 600);
    std::ifstream in(directory.file(c.name), std::ios::binary);
    std::string start(c.start.size(), '\0');
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    EXPECT_EQ(start, c.start) << c.name;
  }
  EXPECT_TRUE(isPlotFileName("a/b.svg"));
  EXPECT_FALSE(isPlotFileName("a/b.jpg"));
  EXPECT_FALSE(isPlotFileName(".png"));
}

// A line of 201 steps over 2 s with NaN at 0.5 s and infinities at 1 and 1.5 s, a line of
// infinities only, a line whose only value that is not finite is its first, and a phase plane
// through NaN.
PlotFigure figureWithValuesThatAreNotFinite() {
  constexpr float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  PlotLine sine{"node 6 x", {}, {}}, infinite{"node 7 x", {}, {}};
  for (int i = 0; i <= 200; ++i) {
    const float t = static_cast<float>(i) * 0.01f;
    sine.x.push_back(t), infinite.x.push_back(t);
    sine.y.push_back(i == 50 ? nan : i == 100 ? inf : i == 150 ? -inf : std::sin(6.0f * t));
    infinite.y.push_back(i % 2 ? inf : -inf);
  }
  PlotLine late = sine;
  late.label = "node 8 x";
  std::replace_if(late.y.begin(), late.y.end(), [](float y) { return !std::isfinite(y); }, 0.5f);
  late.y[0] = inf;
  PlotFigure figure;
  figure.panels.push_back(PlotPanel{"displacement", "time (s)", true, {sine, infinite}});
  figure.panels.push_back(PlotPanel{"velocity", "time (s)", true, {late}});
  figure.panels.push_back(PlotPanel{"phase plane", "displacement", false, {{"node 6 x", {0, 1, nan, 2}, {1, nan, 3, 2}}}});
  return figure;
}

// Only finite points are drawn and set the ranges, the peak labels are placed in bounded steps,
// and a tick at the top edge marks each time whose value is not finite.
TEST(PlotFile, ValuesThatAreNotFiniteAreMarkedAndNotDrawn) {
  TemporaryDirectory directory;
  const PlotFigure figure = figureWithValuesThatAreNotFinite();
  writePlotFile(figure, directory.file("plot.svg"), 900, 900);
  std::ifstream in(directory.file("plot.svg"));
  const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* text : {"nan", "NaN", "inf", "Inf"}) EXPECT_EQ(svg.find(text), std::string::npos) << text;
  for (const char* legend : {">node 6 x (3 not finite)<", ">node 7 x (201 not finite)<", ">node 8 x (1 not finite)<"}) {
    EXPECT_NE(svg.find(legend), std::string::npos) << legend;
  }

  writePlotFile(figure, directory.file("plot.png"), 900, 900);
  QImage image;
  ASSERT_TRUE(image.load(QString::fromStdString(directory.file("plot.png"))));
  // Pixels of the first line colour: blue well above red.
  const auto isLinePixel = [](QRgb pixel) { return qBlue(pixel) - qRed(pixel) > 40; };
  const auto linePixels = [&](const QRectF& area) {
    std::size_t count = 0;
    for (int y = static_cast<int>(area.top()) + 10; y < static_cast<int>(area.bottom()); ++y) {
      for (int x = static_cast<int>(area.left()); x < static_cast<int>(area.right()); ++x) count += isLinePixel(image.pixel(x, y));
    }
    return count;
  };
  // The sine runs over most of each panel's height and width: ranges are of finite values.
  for (const double top : {0.0, 300.0}) {
    const QRectF area = dataArea(QRectF(0, top, 900, 300));
    EXPECT_GT(linePixels(area), 300u) << top;
    EXPECT_GT(linePixels(area.adjusted(0, 0, 0, -area.height() * 0.8)), 10u) << top;
    EXPECT_GT(linePixels(area.adjusted(0, area.height() * 0.8, 0, 0)), 10u) << top;
  }
  // Ticks at 0.5, 1 and 1.5 s of 2, and nowhere else, at the top edge of the first panel.
  const QRectF area = dataArea(QRectF(0, 0, 900, 300));
  std::vector<int> ticks;
  for (int x = static_cast<int>(area.left()) + 1; x < static_cast<int>(area.right()); ++x) {
    if (isLinePixel(image.pixel(x, static_cast<int>(area.top()) + 2)) && (ticks.empty() || x > ticks.back() + 3)) ticks.push_back(x);
  }
  ASSERT_EQ(ticks.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_NEAR(ticks[k], area.left() + area.width() * 0.25 * static_cast<double>(k + 1), 3) << k;
  }
}

// A folder that does not exist: one line naming the file.
TEST(PlotFile, AFileThatCannotBeWrittenIsNamed) {
  TemporaryDirectory directory;
  const std::string missing = directory.file("no/such/folder/plot.png");
  try {
    writePlotFile(someFigure(), missing, 400, 300);
    ADD_FAILURE() << "no error";
  } catch (const FatalError& error) {
    EXPECT_EQ(std::string(error.what()).rfind(missing + ": cannot be written: ", 0), 0u) << error.what();
  }
}

}  // namespace
}  // namespace qtv
