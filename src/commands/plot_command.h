#pragma once
// `qtv plot` without the drawing: the chosen histories of one work directory, read from the
// results files in one pass, arranged as the panels of a figure.
#include <ostream>
#include <string>

#include "commands/extract_command.h"
#include "outputs/plot_figure.h"
#include "platform/platform.h"

namespace qtv {

// Chooses the run parameters as `qtv extract` does (the validation's notices go to `notices`)
// and returns the figure of the chosen histories, each line reduced to about `columns` columns
// (readPlotFigure). Throws as runExtract does.
PlotFigure collectPlotFigure(const ExtractOptions& selection, Console& notices, FileSystem& files,
                             std::ostream& errors, std::size_t columns);

// "1600x900" (or "1600X900") as width and height, each 16 .. 20000; throws UsageError naming
// --size otherwise.
std::pair<int, int> plotSize(const std::string& text);

}  // namespace qtv
