/*
 * Computes and prints the peak figures of `qtv peaks`. runPeaks goes through the work directories
 * in turn: for each it chooses run parameters, computePeaks makes one pass over the results files
 * into one NodePeaks per node, and appendPeakRows turns each node into rows. All directories' rows
 * are then written at once by writePeaks in the chosen format. addPeaksCommand registers the
 * options into a shared Options object that its returned callback reads at run time, handing over
 * to runPeaksFollow when --follow is given.
 */
#include "commands/peaks_command.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <memory>
#include <optional>

#include "commands/output_width.h"
#include "commands/peaks_follow.h"
#include "commands/selection_options.h"
#include "extraction/extraction_plan.h"
#include "outputs/node_outputs.h"
#include "outputs/node_peaks.h"
#include "input/work_directory.h"
#include "platform/program_end.h"
#include "platform/system_path.h"
#include "text/printable_text.h"

namespace qtv {
namespace {

// The quantities that have peaks, in the order of the rows, with their letter and their index
// in NodePeaks.
constexpr struct {
  Quantity quantity;
  char letter;
  int index;
} kPeakQuantities[] = {{Quantity::Displacement, 'd', 0}, {Quantity::Velocity, 'v', 1}, {Quantity::Acceleration, 'a', 2}};

// Without --directions each work directory takes its model's default direction (x with one
// degree of freedom per node, y with two, z with three). A table that mixes them says so in a
// line under it: "note: directions by default differ: run1 z, run2 y".
void writeDefaultDirectionsNote(const std::vector<PeakRow>& rows, std::ostream& out) {
  // One entry per run of consecutive rows from the same directory, holding the distinct direction
  // letters seen. runPeaks appends each directory's rows together, so comparing with back() alone
  // is enough.
  std::vector<std::pair<std::string, std::string>> used;  // each directory's directions, in order
  for (const PeakRow& row : rows) {
    if (used.empty() || used.back().first != row.workDirectory) used.emplace_back(row.workDirectory, "");
    if (used.back().second.find(row.direction) == std::string::npos) used.back().second += row.direction;
  }
  // True when any directory's letters differ from the first's, e.g. "y" against "z". With no rows
  // `used` is empty and any_of returns false without touching used[0].
  const bool differ = std::any_of(used.begin(), used.end(), [&](const auto& u) { return u.second != used[0].second; });
  if (!differ) return;
  std::string note = "note: directions by default differ:";
  for (const auto& [directory, directions] : used) note += " " + printableText(directory) + " " + directions + ",";
  // A difference needs at least one entry, so the note ends in a comma: "... run1 z, run2 y,"
  // becomes "... run2 y" and a newline.
  note.back() = '\n';
  out << note;
}

}  // namespace

std::vector<PeakRow> computePeaks(FileSystem& files, const std::string& workDirectory, const AnalysisDescription& description,
                                  const RunParameters& parameters, PassProgress* progress) {
  // The plan fixes the nodes, quantities, directions and time window that both the pass and
  // appendPeakRows use.
  const ExtractionPlan plan(description, parameters);
  ResultsFiles results(files, workDirectory, description.nodeCount, description.dofPerNode);
  NodesInMemory<NodePeaks> peaks;
  // A results file too short for the chosen steps makes this throw a FatalError naming that file,
  // as the tests show.
  runPass(plan, results, peaks, MissingRecords::RefuseBeforeReading, {}, progress);

  std::vector<PeakRow> rows;
  // Rows come out node by node in the order the sinks are held; the tests show ascending node
  // numbers even when --nodes lists them otherwise.
  for (const NodePeaks& node : peaks.sinks()) appendPeakRows(workDirectory, plan, node, rows);
  return rows;
}

void appendPeakRows(const std::string& workDirectory, const ExtractionPlan& plan, const NodePeaks& node,
                    std::vector<PeakRow>& rows) {
  // Quantities follow the table's order d, v, a, not the order they were asked for; a quantity the
  // plan does not want gives no rows.
  for (const auto& [quantity, letter, index] : kPeakQuantities) {
    if (!plan.wants(quantity)) continue;
    for (const std::size_t d : plan.directions) {
      // The direction index picks its letter from "xyz", so it must be 0 to 2; DT goes with each
      // row's statistics.
      rows.push_back({workDirectory, node.node(), letter, "xyz"[d], node.statistics(index, static_cast<int>(d)),
                      plan.window.DT()});
    }
  }
}

void writePeaks(const std::vector<PeakRow>& rows, PeaksFormat format, bool withDirectory, std::size_t tableWidth,
                std::ostream& out) {
  switch (format) {
    case PeaksFormat::Table: writePeakTable(rows, withDirectory, tableWidth, out); break;
    case PeaksFormat::Csv: writePeakCsv(rows, out); break;
    case PeaksFormat::Json: writePeakJson(rows, out); break;
  }
}

int runPeaks(const PeaksOptions& options, Console& notices, FileSystem& files, std::ostream& out,
             std::ostream& errors) {
  // With several work directories one that cannot serve is reported on its own line and the
  // others still make the table; a single one ends the run with its error.
  const bool several = options.workDirectories.size() > 1;
  // Becomes 1 once any directory among several has failed; the rows of the others are still
  // written.
  int status = 0;
  std::vector<PeakRow> rows;
  for (const auto& workDirectory : options.workDirectories) {
    try {
      // This check is made only with several directories, so an empty one is reported as "not a
      // work directory" in one line; a single directory gets chooseRunParameters' own error
      // instead.
      if (several && !requiredFilesExist(files, workDirectory)) {
        throw FatalError(notAWorkDirectoryText(workDirectory), workDirectory);
      }
      ExtractOptions selection = options.selection;
      selection.workDirectory = workDirectory;
      selection.use = ChoiceUse::Peaks;
      RunParameters parameters;
      const AnalysisDescription description = chooseRunParameters(selection, parameters, notices, files, errors);
      auto directoryRows = computePeaks(files, workDirectory, description, parameters);
      rows.insert(rows.end(), directoryRows.begin(), directoryRows.end());
    } catch (const FatalError& error) {
      // With one directory the error ends the run as it is; nothing is written to `out`.
      if (!several) throw;
      errors << "qtv: " << error.what() << '\n';
      status = 1;
    }
  }
  // With several directories the directory column is added, whether or not some of them failed.
  writePeaks(rows, options.format, several, options.tableWidth, out);
  // Only a table gets the note, and only when each directory used its own default directions.
  if (options.format == PeaksFormat::Table && several && !options.selection.directions) {
    writeDefaultDirectionsNote(rows, out);
  }
  return status;
}

Subcommand addPeaksCommand(CLI::App& app) {
  struct Options {
    PeaksOptions peaks;
    bool csv = false;
    bool json = false;
    bool wide = false;
    bool follow = false;
    FollowOptions following;
    std::string limits;
    std::optional<std::string> stall;
  };
  // Shared so the callback below can keep the options alive after this function returns; CLI11
  // writes the parsed values into them before the callback runs.
  auto options = std::make_shared<Options>();
  options->peaks.selection.use = ChoiceUse::Peaks;
  auto* command = app.add_subcommand(
      "peaks", "Print the maximum, minimum, peak |value| (each with its time) and RMS of the chosen histories.");
  command->add_option("WORKDIR", options->peaks.workDirectories, "one or more work directories")
      ->required()
      ->transform(systemPath);
  addSelectionOptions(*command, options->peaks.selection);
  auto* csvFlag = command->add_flag("--csv", options->csv, "comma-separated values with a header line");
  command->add_flag("--json", options->json, "a JSON array of one object per history")->excludes(csvFlag);
  command->add_flag("--wide", options->wide,
                    "every column of the table, however long the line (else it fits the terminal, or 100\n"
                    "columns when not on one)");
  auto* followFlag = command->add_flag(
      "--follow", options->follow,
      "follow a run the solver is still writing (one work directory): on a terminal the table and a status\n"
      "line are redrawn as steps arrive until the analysis is complete; otherwise the final table");
  command->add_option("--stall", options->stall, "with --follow: end with status 1 once nothing arrived for SECONDS")
      ->needs(followFlag);
  command->add_option("--limit", options->limits,
                      "with --follow: bounds on |value| per quantity (d=0.05,a=9.81); end with status 3 as\n"
                      "soon as a history goes beyond its bound, naming it")
      ->needs(followFlag);
  command->footer(
      "Examples:\n"
      "  qtv peaks work --nodes 2-6 --quantities d,v,a --directions x,y\n"
      "  qtv peaks run1 run2 run3 --nodes 12 --quantities a --json\n"
      "  qtv peaks --follow run --nodes 12,24 --quantities d,a --limit d=0.05,a=9.81 --stall 600\n"
      "The figures are those of the history lines the same choices would write; times of the first\n"
      "step where each occurs. Notices about corrected times go to standard error.\n"
      "With --follow, exit status: 0 complete, 1 stalled or a file error, 2 a usage error, 3 a limit exceeded.");
  return {command, [options](Machine& machine) {
            PeaksOptions peaks = options->peaks;
            // CSV is tested first, but the two flags exclude each other, so at most one is set.
            peaks.format = options->csv ? PeaksFormat::Csv : options->json ? PeaksFormat::Json : PeaksFormat::Table;
            peaks.tableWidth = outputWidth(options->wide, machine.standardOutputIsTerminal,
                                           machine.standardOutputSize().columns);
            if (!options->follow) return runPeaks(peaks, machine.notices, machine.files, machine.out, machine.errors);
            FollowOptions following = options->following;
            // An empty --limit text counts as not given, so no limits are parsed.
            if (!options->limits.empty()) following.limits = parseLimits(options->limits);
            if (options->stall) following.stallSeconds = parseStallSeconds(*options->stall);
            following.terminal = machine.standardOutputRedrawsInPlace();
            following.terminalSize = machine.standardOutputSize;
            // More than one folder is refused before the notifier is asked for anything.
            const auto notifier = machine.notifierOf(peaks.workDirectories.front());
            return runPeaksFollow(peaks, following, machine.notices, machine.files, *notifier,
                                  machine.secondsSinceStart, machine.out, machine.errors);
          }};
}

}  // namespace qtv
