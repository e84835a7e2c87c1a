/*
 * Computes peak statistics of the chosen nodes' histories and writes them as a table, CSV or JSON.
 * computePeaks attaches a NodePeaks collector to each selected node, has feedNodeSinks fill them
 * in one pass over the results, then turns each wanted quantity and direction of each node into a
 * PeakRow. runPeaks chooses run parameters per work directory from one shared selection, collects
 * every directory's rows in directory order and writes them together.
 */
#include "driver/peaks_command.h"

#include <memory>

#include "history/sink_pass.h"
#include "history/node_peaks.h"
#include "platform/program_end.h"

namespace qtv {

std::vector<PeakRow> computePeaks(FileSystem& files, const std::string& workDirectory, const AnalysisDescription& description,
                                  const RunParameters& parameters) {
  const auto count = static_cast<std::size_t>(parameters.selectedCount);
  // Sized before the pointers are taken: nodes keeps addresses into this vector, so it must not
  // grow afterwards.
  std::vector<NodePeaks> peaks(count);
  std::vector<ChosenNode> nodes;
  for (std::size_t i = 0; i < count; ++i) nodes.push_back({parameters.selectedNodes[i], &peaks[i]});
  feedNodeSinks(files, workDirectory, description, parameters, nodes);

  const bool wanted[] = {parameters.wantDisplacement, parameters.wantVelocity, parameters.wantAcceleration};
  std::vector<PeakRow> rows;
  for (std::size_t i = 0; i < count; ++i) {
    for (int q = 0; q < 3; ++q) {
      if (!wanted[q]) continue;
      // At most three directions, fewer for models with fewer degrees of freedom per node; q picks
      // the letter d, v or a, and d the letter x, y or z.
      for (int d = 0; d < std::min(description.dofPerNode, 3); ++d) {
        if (!parameters.wantDirection[static_cast<std::size_t>(d)]) continue;
        rows.push_back({workDirectory, nodes[i].node, "dva"[q], "xyz"[d], peaks[i].statistics(q, d)});
      }
    }
  }
  return rows;
}

int runPeaks(const PeaksOptions& options, Console& notices, FileSystem& files, std::ostream& out,
             std::ostream& errors) {
  std::vector<PeakRow> rows;
  for (const auto& workDirectory : options.workDirectories) {
    ExtractOptions selection = options.selection;
    selection.workDirectory = workDirectory;
    RunParameters parameters;
    // Each directory gets its own parameters, since its analysis description can differ.
    const AnalysisDescription description = chooseRunParameters(selection, parameters, notices, files, errors);
    if (parameters.wantPhasePlane) {
      throw UsageError("--quantities: the phase plane has no peaks of its own; choose d, v or a");
    }
    auto directoryRows = computePeaks(files, workDirectory, description, parameters);
    rows.insert(rows.end(), directoryRows.begin(), directoryRows.end());
  }
  switch (options.format) {
    // The directory column is shown only when more than one directory contributes rows; CSV and
    // JSON always carry it.
    case PeaksFormat::Table: writePeakTable(rows, options.workDirectories.size() > 1, out); break;
    case PeaksFormat::Csv: writePeakCsv(rows, out); break;
    case PeaksFormat::Json: writePeakJson(rows, out); break;
  }
  return 0;
}

}  // namespace qtv
