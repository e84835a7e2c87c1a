#include "commands/peaks_command.h"

#include <algorithm>

#include "extraction/extraction_plan.h"
#include "extraction/node_outputs.h"
#include "outputs/node_peaks.h"
#include "input/work_directory.h"
#include "platform/program_end.h"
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
  std::vector<std::pair<std::string, std::string>> used;  // each directory's directions, in order
  for (const PeakRow& row : rows) {
    if (used.empty() || used.back().first != row.workDirectory) used.emplace_back(row.workDirectory, "");
    if (used.back().second.find(row.direction) == std::string::npos) used.back().second += row.direction;
  }
  const bool differ = std::any_of(used.begin(), used.end(), [&](const auto& u) { return u.second != used[0].second; });
  if (!differ) return;
  std::string note = "note: directions by default differ:";
  for (const auto& [directory, directions] : used) note += " " + printableText(directory) + " " + directions + ",";
  note.back() = '\n';
  out << note;
}

}  // namespace

std::vector<PeakRow> computePeaks(FileSystem& files, const std::string& workDirectory, const AnalysisDescription& description,
                                  const RunParameters& parameters) {
  const ExtractionPlan plan(description, parameters);
  ResultsFiles results(files, workDirectory, description.dofPerNode);
  NodesInMemory<NodePeaks> peaks;
  runPass(plan, results, peaks);

  std::vector<PeakRow> rows;
  for (const NodePeaks& node : peaks.sinks()) appendPeakRows(workDirectory, plan, node, rows);
  return rows;
}

void appendPeakRows(const std::string& workDirectory, const ExtractionPlan& plan, const NodePeaks& node,
                    std::vector<PeakRow>& rows) {
  for (const auto& [quantity, letter, index] : kPeakQuantities) {
    if (!plan.wants(quantity)) continue;
    for (const std::size_t d : plan.directions) {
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
  int status = 0;
  std::vector<PeakRow> rows;
  for (const auto& workDirectory : options.workDirectories) {
    try {
      if (several && !requiredFilesExist(files, workDirectory)) {
        throw FatalError(notAWorkDirectoryText(workDirectory));
      }
      ExtractOptions selection = options.selection;
      selection.workDirectory = workDirectory;
      RunParameters parameters;
      const AnalysisDescription description = chooseRunParameters(selection, parameters, notices, files, errors);
      if (parameters.wantPhasePlane) {
        throw UsageError("--quantities: the phase plane has no peaks of its own; choose d, v or a");
      }
      auto directoryRows = computePeaks(files, workDirectory, description, parameters);
      rows.insert(rows.end(), directoryRows.begin(), directoryRows.end());
    } catch (const FatalError& error) {
      if (!several) throw;
      errors << "qtv: " << error.what() << '\n';
      status = 1;
    }
  }
  writePeaks(rows, options.format, several, options.tableWidth, out);
  if (options.format == PeaksFormat::Table && several && !options.selection.directions) {
    writeDefaultDirectionsNote(rows, out);
  }
  return status;
}

}  // namespace qtv
