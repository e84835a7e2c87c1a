#include "view/plot_file.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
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
