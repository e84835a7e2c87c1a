#pragma once
// A figure written to a picture file, without any window or display.
#include <string>

#include "outputs/plot_figure.h"
#include "platform/file_system.h"

namespace qtv {

// True for the names this program writes: ending in .png, .svg or .pdf, in any case.
bool isPlotFileName(const std::string& path);

// Draws the figure at width x height (pixels for PNG, points for PDF, user units for SVG) and
// puts it in place at `path` as writePictureFile does. Works without a display: when no Qt
// application runs, one is started on the offscreen platform. Throws FatalError naming the
// file when it cannot be written. In an SVG or PDF, lines whose paths would make the file large
// are one picture of pixels under the paths of the rest, unless `vectorLines` (drawPanel).
void writePlotFile(FileSystem& files, const PlotFigure& figure, const std::string& path, int width, int height,
                   bool vectorLines = false);

}  // namespace qtv
