#include "view/plot_file.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "faulty_file_system.h"
#include "memory_file_system.h"
#include "platform/posix/posix_file_system.h"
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
  std::vector<float> x, y;
  for (int i = 0; i <= 50'000; ++i) {
    const float t = static_cast<float>(i) * 0.001f;
    x.push_back(t);
    y.push_back(std::exp(-0.1f * t) * std::sin(6.0f * t) * 0.02f);
  }
  oscillation.lines.push_back(completeLine("node 2 x", x, y));
  figure.panels.push_back(PlotPanel{"velocity", "time (s)", true, {completeLine("node 3 y", {0, 1, 2}, {-1, 4, 2})}});
  return figure;
}

// Every pixel of the first line colour (the first line of each panel), blended with the white
// ground by the smoothing of the lines, lies inside the axes of a panel or in the sample of
// its legend beside them; the long line crosses nearly all of its panel's width.
TEST(PlotFile, LinePixelsFallWithinTheAxes) {
  TemporaryDirectory directory;
  const std::string path = directory.file("plot.png");
  PosixFileSystem files;
  writePlotFile(files, someFigure(), path, 1000, 700);
  QImage image;
  ASSERT_TRUE(image.load(QString::fromStdString(path)));
  ASSERT_EQ(image.size(), QSize(1000, 700));
  const PlotFigure figure = someFigure();
  const QRectF firstArea = dataArea(QRectF(0, 0, 1000, 350), legendWidth(figure.panels[0]));
  const QRectF secondArea = dataArea(QRectF(0, 350, 1000, 350), legendWidth(figure.panels[1]));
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
      const auto inLegendSample = [&](const QRectF& area) {
        return x > area.right() + 8 && x < area.right() + 40 && y > area.top() && y < area.top() + 30;
      };
      ASSERT_TRUE(inFirst || secondArea.adjusted(-1, -1, 1, 1).contains(x, y) || inLegendSample(firstArea) ||
                  inLegendSample(secondArea))
          << x << ',' << y;
      if (!inFirst) continue;
      ++inside;
      columns[static_cast<std::size_t>(x)] = true;
    }
  }
  EXPECT_GT(std::count(columns.begin(), columns.end(), true), firstArea.width() * 0.98);
  EXPECT_GT(inside, 1000u);
}

TEST(PlotFile, WritesEachFormat) {
  MemoryFileSystem files;
  // The ending chooses the format whatever its case; the name is kept as given.
  const struct {
    const char* name;
    std::string start;
  } cases[] = {{"plot.png", "\x89PNG"}, {"plot.svg", "<?xml"}, {"plot.pdf", "%PDF"},
               {"Plot.PNG", "\x89PNG"}, {"plot.Svg", "<?xml"}, {"plot.pdF", "%PDF"}};
  for (const auto& c : cases) {
    writePlotFile(files, someFigure(), c.name, 800, 600);
    EXPECT_EQ(files.contents(c.name).value_or("").substr(0, c.start.size()), c.start) << c.name;
  }
  EXPECT_EQ(files.paths().size(), std::size(cases) + 2);  // "/", "." and the pictures: no temporary
  EXPECT_TRUE(isPlotFileName("a/b.svg"));
  EXPECT_TRUE(isPlotFileName("a/b.PDF"));
  EXPECT_FALSE(isPlotFileName("a/b.jpg"));
  EXPECT_FALSE(isPlotFileName("a/b.png.txt"));
  EXPECT_FALSE(isPlotFileName(".png"));
  EXPECT_FALSE(isPlotFileName("a/.png"));
}

// A panel of `count` histories of `steps` steps over 30 s, each a sine of its own frequency.
PlotFigure histories(std::size_t count, int steps) {
  PlotFigure figure;
  PlotPanel& panel = figure.panels.emplace_back(PlotPanel{"displacement", "time (s)", true, {}});
  for (std::size_t l = 0; l < count; ++l) {
    std::vector<float> x, y;
    for (int i = 0; i < steps; ++i) {
      const float t = 30.0f * static_cast<float>(i) / static_cast<float>(steps - 1);
      x.push_back(t);
      y.push_back(std::sin(t * (1.0f + 0.01f * static_cast<float>(l))) * static_cast<float>(l % 7 + 1));
    }
    panel.lines.push_back(completeLine("node " + std::to_string(l + 2) + " x", std::move(x), std::move(y)));
  }
  return figure;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Twenty lines of 6,001 steps stay paths; the lines of a figure whose paths would make the file
// large become one embedded image, small, under the paths of the axes and texts (the texts are
// still text); --vector-lines keeps them paths.
TEST(PlotFile, ManyLinesOfAnSvgOrPdfAreOneImageUnlessPathsAreAskedFor) {
  MemoryFileSystem files;
  const PlotFigure few = histories(20, 6001), many = histories(300, 1201);
  const struct {
    const PlotFigure* figure;
    bool vectorLines;
    bool image;
  } cases[] = {{&few, false, false}, {&many, false, true}, {&many, true, false}};
  for (const auto& c : cases) {
    for (const std::string name : {"plot.svg", "plot.pdf"}) {
      writePlotFile(files, *c.figure, name, 1600, 900, c.vectorLines);
      const std::string bytes = files.contents(name).value_or("");
      const std::string what = name + " of " + std::to_string(c.figure->panels[0].lines.size()) + " lines" +
                               (c.vectorLines ? " as paths" : "");
      // A PDF holds the image and its transparency, each an image of its own.
      const std::size_t images = occurrences(bytes, name == "plot.svg" ? "<image" : "/Subtype /Image");
      EXPECT_EQ(images > 0, c.image) << what;
      if (c.image) {
        EXPECT_LE(images, 2u) << what;
        EXPECT_LT(bytes.size(), std::size_t{3} << 20) << what;
      } else {
        EXPECT_GT(bytes.size(), c.figure->panels[0].lines.size() * 1000) << what;  // a path per line
      }
      if (name == "plot.svg") {
        EXPECT_NE(bytes.find(">node 2 x</text>"), std::string::npos) << what;
      }
    }
  }
}

// A line of 201 steps over 2 s with NaN at 0.5 s and infinities at 1 and 1.5 s, a line of
// infinities only, a line whose only value that is not finite is its first, and a phase plane
// through NaN.
PlotFigure figureWithValuesThatAreNotFinite() {
  constexpr float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  std::vector<float> x, sine, infinite;
  for (int i = 0; i <= 200; ++i) {
    const float t = static_cast<float>(i) * 0.01f;
    x.push_back(t);
    sine.push_back(i == 50 ? nan : i == 100 ? inf : i == 150 ? -inf : std::sin(6.0f * t));
    infinite.push_back(i % 2 ? inf : -inf);
  }
  std::vector<float> late = sine;
  std::replace_if(late.begin(), late.end(), [](float y) { return !std::isfinite(y); }, 0.5f);
  late[0] = inf;
  PlotFigure figure;
  figure.panels.push_back(
      PlotPanel{"displacement", "time (s)", true, {completeLine("node 6 x", x, sine), completeLine("node 7 x", x, infinite)}});
  figure.panels.push_back(PlotPanel{"velocity", "time (s)", true, {completeLine("node 8 x", x, late)}});
  figure.panels.push_back(
      PlotPanel{"phase plane", "displacement", false, {completeLine("node 6 x", {0, 1, nan, 2}, {1, nan, 3, 2}, false)}});
  return figure;
}

// Only finite points are drawn and set the ranges, the peak labels are placed in bounded steps,
// and a tick at the top edge marks each time whose value is not finite.
TEST(PlotFile, ValuesThatAreNotFiniteAreMarkedAndNotDrawn) {
  MemoryFileSystem files;
  const PlotFigure figure = figureWithValuesThatAreNotFinite();
  writePlotFile(files, figure, "plot.svg", 900, 900);
  const std::string svg = files.contents("plot.svg").value_or("");
  for (const char* text : {"nan", "NaN", "inf", "Inf"}) EXPECT_EQ(svg.find(text), std::string::npos) << text;
  for (const char* legend : {">node 6 x (3 not finite)<", ">node 7 x (201 not finite)<", ">node 8 x (1 not finite)<"}) {
    EXPECT_NE(svg.find(legend), std::string::npos) << legend;
  }

  writePlotFile(files, figure, "plot.png", 900, 900);
  QImage image;
  const std::string png = files.contents("plot.png").value_or("");
  ASSERT_TRUE(image.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG"));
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
  for (const std::size_t panel : {0u, 1u}) {
    const double top = 300.0 * static_cast<double>(panel);
    const QRectF area = dataArea(QRectF(0, top, 900, 300), legendWidth(figure.panels[panel]));
    EXPECT_GT(linePixels(area), 300u) << top;
    EXPECT_GT(linePixels(area.adjusted(0, 0, 0, -area.height() * 0.8)), 10u) << top;
    EXPECT_GT(linePixels(area.adjusted(0, area.height() * 0.8, 0, 0)), 10u) << top;
  }
  // Ticks at 0.5, 1 and 1.5 s of 2, and nowhere else, at the top edge of the first panel.
  const QRectF area = dataArea(QRectF(0, 0, 900, 300), legendWidth(figure.panels[0]));
  std::vector<int> ticks;
  for (int x = static_cast<int>(area.left()) + 1; x < static_cast<int>(area.right()); ++x) {
    if (isLinePixel(image.pixel(x, static_cast<int>(area.top()) + 2)) && (ticks.empty() || x > ticks.back() + 3)) ticks.push_back(x);
  }
  ASSERT_EQ(ticks.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_NEAR(ticks[k], area.left() + area.width() * 0.25 * static_cast<double>(k + 1), 3) << k;
  }
}

// The picture is put in place as a history file is: a symbolic link is replaced and what it
// points to left alone; a read-only picture keeps its mode and owner.
TEST(PlotFile, ReplacesALinkAndKeepsTheModeOfAnOldPicture) {
  MemoryFileSystem files;
  files.addFile("target.png", "kept");
  files.addSymbolicLink("link.png", "target.png");
  files.addFile("old.png", "old", 0444, 7, 8);
  writePlotFile(files, someFigure(), "link.png", 400, 300);
  writePlotFile(files, someFigure(), "old.png", 400, 300);

  EXPECT_EQ(files.contents("target.png"), "kept");
  FileStatus link;
  ASSERT_EQ(files.status("link.png", link), 0);
  EXPECT_TRUE(link.isRegular);
  EXPECT_EQ(link.mode, 0644u);
  EXPECT_EQ(files.contents("link.png").value_or("").substr(0, 4), "\x89PNG");
  FileStatus old;
  ASSERT_EQ(files.status("old.png", old), 0);
  EXPECT_EQ(old.mode, 0444u);
  EXPECT_EQ(old.owner, 7u);
  EXPECT_EQ(old.group, 8u);
  EXPECT_EQ(files.contents("old.png").value_or("").substr(0, 4), "\x89PNG");
  EXPECT_EQ(files.paths(), (std::vector<std::string>{".", "/", "link.png", "old.png", "target.png"}));
}

// What cannot take the picture's place is refused in one line naming the file, and left as it
// was; a full disk is named with its reason. No temporary file stays behind.
TEST(PlotFile, WhatCannotBeReplacedIsRefusedAndLeftAsItWas) {
  const struct {
    const char* what;
    std::function<void(MemoryFileSystem&, FaultyFileSystem&)> prepare;
    std::string message;
  } cases[] = {
      {"a FIFO or a device", [](MemoryFileSystem& memory, FaultyFileSystem&) { memory.addSpecialFile("plot.png"); },
       "plot.png: cannot put the new file in place: it is not a regular file"},
      {"a folder", [](MemoryFileSystem& memory, FaultyFileSystem&) { memory.addDirectory("plot.png"); },
       "plot.png: cannot put the new file in place: Is a directory"},
      {"a full disk",
       [](MemoryFileSystem& memory, FaultyFileSystem& faulty) {
         memory.addFile("plot.png", "old");
         faulty.fail(FileCall::Append, 1, ENOSPC, true);
       },
       "plot.png: cannot write: No space left on device"},
      {"a missing folder", [](MemoryFileSystem&, FaultyFileSystem&) {},
       "no/plot.png: cannot create: No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem memory;
    FaultyFileSystem faulty(memory);
    c.prepare(memory, faulty);
    const auto before = memory.paths();
    FileStatus old;
    memory.status("plot.png", old);
    try {
      writePlotFile(faulty, someFigure(), c.message.substr(0, c.message.find(':')), 400, 300);
      ADD_FAILURE() << "no error";
    } catch (const FatalError& error) {
      EXPECT_EQ(error.what(), c.message);
    }
    EXPECT_EQ(memory.paths(), before);
    FileStatus after;
    memory.status("plot.png", after);
    EXPECT_EQ(after.isRegular, old.isRegular);
    EXPECT_EQ(after.isDirectory, old.isDirectory);
    if (old.isRegular) {
      EXPECT_EQ(memory.contents("plot.png"), "old");
    }
  }
}

// A picture too large for the memory is named as such, before any file is made.
TEST(PlotFile, APictureThatCannotBeDrawnIsNamed) {
  MemoryFileSystem files;
  try {
    writePlotFile(files, someFigure(), "huge\x1b.png", 2'000'000, 2'000'000);
    ADD_FAILURE() << "no error";
  } catch (const FatalError& error) {
    EXPECT_STREQ(error.what(), "huge\\x1b.png: cannot be written: there is not enough memory for a picture of this size");
  }
  EXPECT_EQ(files.paths(), (std::vector<std::string>{".", "/"}));
}

}  // namespace
}  // namespace qtv
