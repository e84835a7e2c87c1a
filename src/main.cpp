// qtv: with no arguments the interactive run; `qtv extract` and `qtv info` without a window.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cstdio>
#include <iostream>

#include "dialog/node_selection.h"
#include "commands/exit_status.h"
#include "commands/extract_command.h"
#include "commands/info_command.h"
#include "commands/peaks_command.h"
#include "commands/peaks_follow.h"
#include "commands/plot_command.h"
#include "commands/run.h"
#include "commands/view_start.h"
#ifdef _WIN32
#include "platform/windows/command_line_arguments.h"
#include "platform/windows/windows_file_system.h"
#else
#include "platform/posix/posix_file_system.h"
#include "platform/posix/inotify_notifier.h"
#include "platform/posix/termination_cleanup.h"
#endif
#include "platform/stdio/waiting_notifier.h"
#include "platform/program_end.h"
#include "ui/scripted/scripted_dialog.h"
#include "platform/stdio/console_terminal.h"
#include "platform/stdio/floating_point_mode.h"
#include "platform/stdio/process_resources.h"
#include "platform/stdio/stdio_console.h"
#include "text/printable_text.h"
#include "interactive_platform.h"
#if QTV_WITH_QT
#include "view/plot_file.h"
#include "view/qt_messages.h"
#include "view/view_command.h"
#endif

namespace {

constexpr const char* kDirectionsHelp =
    "x,y,z, as many as the model has degrees of freedom per node (default x with one, y with two, z with three)";

// The user's part in the dialog of extract, peaks and plot is played without a window; the
// nodes are typed as into the list's selection box.
std::unique_ptr<qtv::DialogFacility> scriptedDialog(qtv::DialogScript script) {
  return std::make_unique<qtv::ScriptedDialog>(std::vector<qtv::DialogScript>{std::move(script)}, false,
                                               qtv::selectedPositions);
}

// What wakes a follow of `folder`: inotify where the system gives it; where it says nothing
// (NFS), the follow still looks once a second.
std::unique_ptr<qtv::ChangeNotifier> changeNotifierOf([[maybe_unused]] const std::string& folder) {
  std::unique_ptr<qtv::ChangeNotifier> notifier;
#ifndef _WIN32
  notifier = qtv::notifierOfFolder(folder);
#endif
  if (!notifier) notifier = std::make_unique<qtv::WaitingNotifier>();
  return notifier;
}

// Seconds since the first call.
double secondsSinceStart() {
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The options that choose histories as a user does in the dialog, for extract, peaks, plot and
// view.
void addSelectionOptions(CLI::App& command, qtv::ExtractOptions& selection, bool nodesRequired = true) {
  command.add_option("--nodes", selection.nodes, "node numbers and ranges (2,5,10-20) or 'all'")->required(nodesRequired);
  command.add_option("--start", selection.start, "Start Time as typed in the dialog (default 0.0)");
  command.add_option("--end", selection.end, "End Time as typed in the dialog (default: End Time as first shown in the dialog: TT to 7 digits)");
  command.add_option("--every", selection.every, "Step Frequency as typed in the dialog (default 1)");
  command.add_option("-q,--quantities", selection.quantities,
                     "d,v,a,p or displacement,velocity,acceleration,phase (default d); p, the phase plane, has no peaks");
  command.add_option("-d,--directions", selection.directions, kDirectionsHelp);
}

}  // namespace

#ifdef _WIN32
using MachineFileSystem = qtv::WindowsFileSystem;
#else
using MachineFileSystem = qtv::PosixFileSystem;
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
  // The arguments as UTF-8, as every path and text of the program is.
  std::vector<std::string> arguments = qtv::commandLineArguments();
  std::vector<char*> argumentPointers;
  for (auto& argument : arguments) argumentPointers.push_back(argument.data());
  argumentPointers.push_back(nullptr);
  argc = static_cast<int>(arguments.size());
  argv = argumentPointers.data();
#endif
  qtv::useUtf8Console();
  qtv::setFlushToZeroMode();
  const std::size_t openFileLimit = qtv::raiseOpenFileLimit();

  CLI::App app{"QTV: motion histories of selected nodes from the results of a dynamic analysis.\n"
               "Without a subcommand it runs interactively: choose the work directory, then the nodes,\n"
               "the time window, the quantities and the directions in the dialog."
#if !QTV_WITH_QT
               "\nThis build has no Qt: 'plot' and 'view', which need it, are left out."
#endif
  };
  app.require_subcommand(0, 1);
  // The same options on every system: on Windows a /-path is a path, never an option.
  app.allow_windows_style_options(false);
  app.set_version_flag("--version", std::string("qtv ") + QTV_VERSION);
  // Every error line starts with the program's name, then the option or file it concerns; the
  // user's text in it is escaped.
  app.failure_message([](const CLI::App*, const CLI::Error& error) {
    return "qtv: " + qtv::printableText(error.what()) + "\nRun with --help for more information.\n";
  });

  qtv::ExtractOptions extract;
  extract.playUser = scriptedDialog;
  auto* extractCommand = app.add_subcommand(
      "extract", "Write history files without any window; the options play the user's part in the dialog.");
  extractCommand->add_option("WORKDIR", extract.workDirectory, "work directory holding comdin.dat, u01.unf and u2.unf")
      ->required();
  addSelectionOptions(*extractCommand, extract);
  extractCommand->add_flag("--quiet", extract.quiet, "leave out the console lines of each node and file");
  extractCommand->add_option("--out", extract.out, "write the history files into this folder (default WORKDIR)");

  extractCommand
      ->add_option_function<std::string>(
          "--format",
          [&extract](const std::string& format) {
            extract.csv = format.size() == 3 && std::equal(format.begin(), format.end(), "csv", [](char a, char b) {
                            return std::tolower(static_cast<unsigned char>(a)) == b;
                          });
          },
          "history (the .dep/.vit/.faz/.acc files, the default) or csv (one <node>.csv per node)")
      ->check(CLI::IsMember({"history", "csv"}, CLI::ignore_case));
  extractCommand->footer(
      "Examples:\n"
      "  qtv extract work --nodes 2-6 --quantities d,v,a,p --directions x,y\n"
      "  qtv extract work --nodes all --start 2.5 --end 7.5 --every 5 --directions x\n"
      "  qtv extract work --nodes 8,12 --quantities acceleration --directions z\n"
      "History files <node><direction>.dep/.vit/.faz/.acc are written into the work directory.\n"
      "Exit status: 0 done, 1 a file could not be read or written, 2 a usage error or a choice the\n"
      "dialog would refuse.");

  std::string infoDirectory;
  bool infoJson = false;
  auto* infoCommand = app.add_subcommand("info", "Print what the analysis description of a work directory holds.");
  infoCommand->add_option("WORKDIR", infoDirectory, "work directory holding comdin.dat")->required();
  infoCommand->add_flag("--json", infoJson, "every field of the description as JSON");

  qtv::PeaksOptions peaks;
  peaks.selection.playUser = scriptedDialog;
  bool peaksCsv = false, peaksJson = false;
  auto* peaksCommand = app.add_subcommand(
      "peaks", "Print the maximum, minimum, peak |value| (each with its time) and RMS of the chosen histories.");
  peaksCommand->add_option("WORKDIR", peaks.workDirectories, "one or more work directories")->required();
  addSelectionOptions(*peaksCommand, peaks.selection);
  auto* csvFlag = peaksCommand->add_flag("--csv", peaksCsv, "comma-separated values with a header line");
  peaksCommand->add_flag("--json", peaksJson, "a JSON array of one object per history")->excludes(csvFlag);
  bool peaksFollow = false;
  qtv::FollowOptions follow;
  std::string limitText;
  auto* followFlag = peaksCommand->add_flag(
      "--follow", peaksFollow,
      "follow a run the solver is still writing (one work directory): on a terminal the table and a status\n"
      "line are redrawn as steps arrive until the analysis is complete; otherwise the final table");
  peaksCommand->add_option("--stall", follow.stallSeconds,
                           "with --follow: end with status 1 once nothing arrived for SECONDS")
      ->check(CLI::PositiveNumber)
      ->needs(followFlag);
  peaksCommand->add_option("--limit", limitText,
                           "with --follow: bounds on |value| per quantity (d=0.05,a=9.81); end with status 3 as\n"
                           "soon as a history goes beyond its bound, naming it")
      ->needs(followFlag);
  peaksCommand->footer(
      "Examples:\n"
      "  qtv peaks work --nodes 2-6 --quantities d,v,a --directions x,y\n"
      "  qtv peaks run1 run2 run3 --nodes 12 --quantities a --json\n"
      "  qtv peaks --follow run --nodes 12,24 --quantities d,a --limit d=0.05,a=9.81 --stall 600\n"
      "The figures are those of the history lines the same choices would write; times of the first\n"
      "step where each occurs. Notices about corrected times go to standard error.\n"
      "With --follow, exit status: 0 complete, 1 stalled or a file error, 2 a usage error, 3 a limit exceeded.");

#if QTV_WITH_QT
  qtv::ExtractOptions plot;
  plot.playUser = scriptedDialog;
  std::string plotFile;
  std::string plotSizeText = "1600x900";
  bool vectorLines = false;
  auto* plotCommand = app.add_subcommand("plot", "Draw the chosen histories into a PNG, SVG or PDF file, without a display.");
  plotCommand->add_option("WORKDIR", plot.workDirectory, "work directory holding comdin.dat, u01.unf and u2.unf")
      ->required();
  addSelectionOptions(*plotCommand, plot);
  plotCommand->add_option("-o,--output", plotFile, "FILE.png, FILE.svg or FILE.pdf")->required();
  plotCommand->add_option("--size", plotSizeText, "WIDTHxHEIGHT in pixels (points for PDF)")->capture_default_str();
  plotCommand->add_flag("--vector-lines", vectorLines,
                        "in SVG and PDF, draw every line as a path, however large the file (by default lines\n"
                        "that would make it large are drawn as one embedded image under the vector axes)");
  plotCommand->footer(
      "One panel per quantity, a line per node and direction, each line's peak marked with its value;\n"
      "p draws the phase plane (velocity against displacement).\n"
      "  qtv plot work --nodes 6,12 --quantities d,a --directions x -o response.png");

  qtv::ExtractOptions view;
  view.playUser = scriptedDialog;
  auto* viewCommand = app.add_subcommand(
      "view", "Open the history viewer: plots of chosen nodes read from the results files, zoom, peaks, export.");
  viewCommand->add_option("WORKDIR", view.workDirectory, "work directory holding comdin.dat, u01.unf and u2.unf")->required();
  addSelectionOptions(*viewCommand, view, false);
  bool viewFollow = false;
  std::string viewLimitText;
  auto* viewFollowFlag = viewCommand->add_flag(
      "--follow", viewFollow,
      "follow a run the solver is still writing: the plot grows as the steps arrive, over the whole\n"
      "analysis, with a status line; F keeps the latest steps in view");
  viewCommand->add_option("--limit", viewLimitText,
                          "with --follow: bounds on |value| per quantity (d=0.05,a=9.81), drawn at +-bound; a\n"
                          "history that goes beyond its bound is marked where it does and named")
      ->needs(viewFollowFlag);
  viewCommand->footer(
      "The options choose what the viewer opens on, as for plot (default: the first node the list\n"
      "offers, its displacement in the last direction, the whole record).\n"
      "  qtv view work --nodes 6,12 --quantities d,a --directions x\n"
      "  qtv view --follow run --nodes 12 --quantities d,a --limit a=9.81");
#endif

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // --help and --version end with status 0 after their text; a usage error with status 2.
    return app.exit(error) == 0 ? 0 : 2;
  }

  MachineFileSystem files;
  return qtv::exitStatus(
      [&] {
        if (*extractCommand) {
          qtv::StdioConsole console(stdin, stdout);
          extract.progressLine = qtv::standardErrorIsTerminal();
#ifndef _WIN32
          extract.announceNodes = qtv::armInterruptionNote;
#endif
          // Room for the results files, the standard streams and what the libraries open.
          if (openFileLimit > 64) extract.budget.openFiles = openFileLimit - 32;
          return qtv::runExtract(extract, console, files, std::cerr);
        }
        if (*peaksCommand) {
          peaks.format = peaksCsv ? qtv::PeaksFormat::Csv : peaksJson ? qtv::PeaksFormat::Json : qtv::PeaksFormat::Table;
          qtv::StdioConsole notices(stdin, stderr);
          if (peaksFollow) {
            if (!limitText.empty()) follow.limits = qtv::parseLimits(limitText);
            follow.terminal = qtv::standardOutputIsTerminal();
            follow.terminalSize = qtv::standardOutputSize;
            // More than one folder is refused before the notifier is asked for anything.
            const auto notifier = changeNotifierOf(peaks.workDirectories.front());
            return qtv::runPeaksFollow(peaks, follow, notices, files, *notifier, secondsSinceStart, std::cout,
                                       std::cerr);
          }
          return qtv::runPeaks(peaks, notices, files, std::cout, std::cerr);
        }
#if QTV_WITH_QT
        if (*plotCommand) {
          if (!qtv::isPlotFileName(plotFile)) {
            throw qtv::UsageError(qtv::printableText("-o: '" + plotFile + "' does not end in .png, .svg or .pdf"));
          }
          const auto [width, height] = qtv::plotSize(plotSizeText);
          qtv::routeQtMessages();
          qtv::StdioConsole notices(stdin, stderr);
          qtv::writePlotFile(files, qtv::collectPlotFigure(plot, notices, files, std::cerr, static_cast<std::size_t>(width)), plotFile, width, height, vectorLines);
          return 0;
        }
        if (*viewCommand) {
          qtv::routeQtMessages();
          qtv::StdioConsole notices(stdin, stderr);
          view.resultsGrowing = viewFollow;
          const qtv::QuantityLimits limits = viewLimitText.empty() ? qtv::QuantityLimits{} : qtv::parseLimits(viewLimitText);
          qtv::ViewStart start = qtv::viewStart(view, notices, files, std::cerr);
          if (!viewFollow) {
            return qtv::runViewer(argc, argv, view.workDirectory, std::move(start.description), start.choice, files,
                                  std::cerr);
          }
          const auto notifier = changeNotifierOf(view.workDirectory);
          const qtv::FollowSource source{*notifier, secondsSinceStart, limits};
          return qtv::runViewer(argc, argv, view.workDirectory, std::move(start.description), start.choice, files,
                                std::cerr, &source);
        }
#endif
        if (*infoCommand) return qtv::runInfoCommand(files, infoDirectory, infoJson, std::cout);
        return qtv::runInteractiveOnThisMachine(argc, argv, files);
      },
      std::cerr);
}
