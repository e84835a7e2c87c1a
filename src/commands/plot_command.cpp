/*
 * Sets up `qtv plot` by choosing the run parameters under the plot's choice use and reading the
 * figure from the work directory, and it turns the --size value into a width and a height.
 */
#include "commands/plot_command.h"

#include <charconv>

#include "outputs/plot_series.h"
#include "platform/program_end.h"
#include "text/printable_text.h"

namespace qtv {

PlotFigure collectPlotFigure(const ExtractOptions& selection, Console& notices, FileSystem& files,
                             std::ostream& errors, std::size_t columns) {
  // The copy keeps the plot's choice use out of the caller's selection.
  ExtractOptions options = selection;
  options.use = ChoiceUse::Plot;
  RunParameters parameters;
  const AnalysisDescription description = chooseRunParameters(options, parameters, notices, files, errors);
  return readPlotFigure(files, options.workDirectory, description, parameters, columns);
}

std::pair<int, int> plotSize(const std::string& text) {
  const auto fail = [&] { return UsageError(printableText("--size: '" + text + "' is not WIDTHxHEIGHT with each 16 to 20000"));
  };
  const auto number = [&](std::string_view part) {
    int value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    // Any trailing text fails the check: for "900px", from_chars stops at 'p', so `end` falls
    // short of the part's end.
    if (part.empty() || error != std::errc{} || end != part.data() + part.size() || value < 16 || value > 20000) {
      throw fail();
    }
    return value;
  };
  // "1600X900" too: option values ignore case.
  const auto x = text.find_first_of("xX");
  if (x == std::string::npos) throw fail();
  // The split is at the first x, so "16x16x16" leaves "16x16" as the height, and that fails on its
  // trailing text.
  return {number(std::string_view(text).substr(0, x)), number(std::string_view(text).substr(x + 1))};
}

}  // namespace qtv
