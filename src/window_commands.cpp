/*
 * Registers `plot` and `view` with CLI11. Each command's parsed values go into a shared Options
 * object that its run lambda reads later. The window module is loaded only when a command runs,
 * and the work is done through that module's table. `plot` checks its file name and size, builds
 * the figure and writes it. `view` settles the description and starting choice, then opens the
 * viewer, with a follow source when --follow is given.
 */
#include "window_commands.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <optional>

#include "commands/peaks_follow.h"
#include "commands/plot_command.h"
#include "commands/selection_options.h"
#include "commands/view_start.h"
#include "platform/program_end.h"
#include "text/printable_text.h"
#include "window_module_loader.h"

namespace qtv {

Subcommand addPlotCommand(CLI::App& app) {
  struct Options {
    ExtractOptions selection;
    std::string file;
    std::string size = "1600x900";
    bool vectorLines = false;
  };
  // Held in a shared_ptr because CLI11 writes into these fields while parsing, and the lambda
  // returned below reads them after this function has returned.
  auto options = std::make_shared<Options>();
  options->selection.use = ChoiceUse::Plot;
  auto* command = app.add_subcommand("plot", "Draw the chosen histories into a PNG, SVG or PDF file, without a display.");
  command->add_option("WORKDIR", options->selection.workDirectory, "work directory holding comdin.dat, u01.unf and u2.unf")
      ->required();
  addSelectionOptions(*command, options->selection);
  command->add_option("-o,--output", options->file, "FILE.png, FILE.svg or FILE.pdf")->required();
  command->add_option("--size", options->size, "WIDTHxHEIGHT in pixels (points for PDF)")->capture_default_str();
  command->add_flag("--vector-lines", options->vectorLines,
                    "in SVG and PDF, draw every line as a path, however large the file (by default lines\n"
                    "that would make it large are drawn as one embedded image under the vector axes)");
  command->footer(
      "One panel per quantity, a line per node and direction, the peaks labelled with their history\n"
      "and time (of many lines, the largest few);\n"
      "p draws the phase plane (velocity against displacement).\n"
      "  qtv plot work --nodes 6,12 --quantities d,a --directions x -o response.png");
  return {command, [options](Machine& machine) {
            const WindowModule& windows = loadWindowModule();
            // Checked before anything is read, so a wrong suffix ends as a usage error with status
            // 2 and no results file is opened.
            if (!windows.isPlotFileName(options->file)) {
              throw UsageError(printableText("-o: '" + options->file + "' does not end in .png, .svg or .pdf"));
            }
            // The default 1600x900 gives width 1600, which also sets the columns the figure is
            // read to, about one point per pixel column.
            const auto [width, height] = plotSize(options->size);
            // Called before drawing, so any message Qt gives while writing the file goes where
            // routeQtMessages sends it.
            windows.routeQtMessages();
            windows.writePlotFile(machine.files,
                                  collectPlotFigure(options->selection, machine.notices, machine.files,
                                                    machine.errors, static_cast<std::size_t>(width)),
                                  options->file, width, height, options->vectorLines);
            return 0;
          }};
}

Subcommand addViewCommand(CLI::App& app) {
  struct Options {
    ExtractOptions selection;
    bool follow = false;
    std::string limits;
    std::optional<std::string> stall;
  };
  auto options = std::make_shared<Options>();
  options->selection.use = ChoiceUse::Plot;
  auto* command = app.add_subcommand(
      "view", "Open the history viewer: plots of chosen nodes read from the results files, zoom, peaks, export.");
  command->add_option("WORKDIR", options->selection.workDirectory, "work directory holding comdin.dat, u01.unf and u2.unf")
      ->required();
  addSelectionOptions(*command, options->selection, false);
  auto* followFlag = command->add_flag(
      "--follow", options->follow,
      "follow a run the solver is still writing: the plot grows as the steps arrive, over the whole\n"
      "analysis, with a status line; F keeps the latest steps in view");
  command->add_option("--limit", options->limits,
                      "with --follow: bounds on |value| per quantity (d=0.05,a=9.81), drawn at +-bound; a\n"
                      "history that goes beyond its bound is marked where it does and named")
      ->needs(followFlag);
  command->add_option("--stall", options->stall, "with --follow: stop following once nothing arrived for SECONDS")
      ->needs(followFlag);
  command->footer(
      "The options choose what the viewer opens on, as for plot (default: the first node the list\n"
      "offers, its displacement in the last direction, the whole record).\n"
      "  qtv view work --nodes 6,12 --quantities d,a --directions x\n"
      "  qtv view --follow run --nodes 12 --quantities d,a --limit a=9.81");
  return {command, [options](Machine& machine) {
            const WindowModule& windows = loadWindowModule();
            windows.routeQtMessages();
            ExtractOptions selection = options->selection;
            // Marks the choice as reading results files that may still be growing, only when
            // following.
            selection.resultsGrowing = options->follow;
            // An empty --limit means no bounds; otherwise a text such as d=0.05,a=9.81 is parsed,
            // and a=-1 is refused as a usage error.
            const QuantityLimits limits = options->limits.empty() ? QuantityLimits{} : parseLimits(options->limits);
            // Parsed only when --stall was given; nullopt leaves following without a stall stop.
            const auto stall = options->stall ? std::optional(parseStallSeconds(*options->stall)) : std::nullopt;
            // Settled before any window opens, so a bad choice fails the same way with or without
            // a display.
            ViewStart start = viewStart(selection, machine.notices, machine.files, machine.errors);
            if (!options->follow) {
              return windows.runViewer(machine.argc, machine.argv, selection.workDirectory,
                                       std::move(start.description), start.choice, machine.files, machine.errors,
                                       nullptr);
            }
            // `source` refers to `*notifier`; both stay alive for the whole of runViewer, which
            // returns only when the window closes.
            const auto notifier = machine.notifierOf(selection.workDirectory);
            const FollowSource source{*notifier, machine.secondsSinceStart, limits, stall};
            return windows.runViewer(machine.argc, machine.argv, selection.workDirectory, std::move(start.description),
                                     start.choice, machine.files, machine.errors, &source);
          }};
}

}  // namespace qtv
