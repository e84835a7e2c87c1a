/*
 * Writes one CSV file per selected node, taking the selected nodes in groups of at most
 * kNodesPerPass so each group reads the results through one feedNodeSinks pass. For each group it
 * opens a NodeCsvFile sink per node, feeds them all, puts the group's finished files in place
 * together, and then adds their file, line and byte counts to the summary. Console lines come
 * before each group's pass; the closing line comes after the last.
 */
#include "driver/csv_files.h"

#include <memory>
#include <span>
#include <vector>

#include "driver/console_messages.h"
#include "history/node_messages.h"
#include "text/language.h"
#include "history/node_csv_file.h"
#include "history/sink_pass.h"
#include "input/work_directory.h"
#include "platform/program_end.h"
#include "text/number_text.h"

namespace qtv {
namespace {

// Nodes whose files are open together: each holds a descriptor and a buffer.
constexpr std::size_t kNodesPerPass = 256;

}  // namespace

ExtractionSummary produceCsvFiles(FileSystem& files, const std::string& workDirectory, const std::string& csvDirectory,
                                  const AnalysisDescription& description, const RunParameters& parameters,
                                  Console& console, bool nodeLines) {
  // The phase plane is rejected before any console line is written or any file is opened.
  if (parameters.wantPhasePlane) {
    throw UsageError("--format csv: the phase plane is the d and v columns of the file; choose d,v");
  }
  const bool romanian = romanianFlag(description.languageText);
  console.writeLine(selectedNodesLine(romanian, parameters.selectedCount));
  console.writeLine(" " + std::string(creatingFilesText(romanian)));
  const auto count = static_cast<std::size_t>(parameters.selectedCount);
  ExtractionSummary summary;
  // 600 selected nodes run three passes of 256, 256 and 88 nodes; with none selected no pass runs
  // and only the console lines are written.
  for (std::size_t first = 0; first < count; first += kNodesPerPass) {
    std::vector<std::unique_ptr<NodeCsvFile>> csvFiles;
    std::vector<ChosenNode> nodes;
    for (std::size_t i = first; i < std::min(count, first + kNodesPerPass); ++i) {
      const std::int32_t node = parameters.selectedNodes[i];
      if (nodeLines) console.writeLine(nodeLine(romanian, integerText(node)));
      csvFiles.push_back(std::make_unique<NodeCsvFile>(files, workDirectoryFile(csvDirectory, csvFileName(node)), parameters,
                                                    description.dofPerNode));
      if (nodeLines) {
        console.writeLine("    " + csvFiles.back()->path());
        console.writeLine(workingForNodeLine(romanian, node));
      }
      // ChosenNode holds a raw pointer, so csvFiles, which owns the sinks, must outlive the
      // feedNodeSinks call below.
      nodes.push_back({node, csvFiles.back().get()});
    }
    feedNodeSinks(files, workDirectory, description, parameters, nodes);
    std::vector<HistoryFile*> complete;
    for (const auto& file : csvFiles) complete.push_back(file->file());
    std::vector<std::span<HistoryFile* const>> perNode;
    // Each one-element span points into complete, which is filled before this loop and not changed
    // while perNode is in use.
    for (HistoryFile* const& file : complete) perNode.emplace_back(&file, 1);
    putInPlace(perNode);
    for (const auto& file : csvFiles) {
      // Counts are taken only after the group has been put in place, so a failure earlier leaves
      // the summary without that group.
      ++summary.files;
      summary.lines += file->lineCount();
      summary.bytes += file->byteCount();
    }
  }
  console.writeLine(" *QTV finished");
  return summary;
}

}  // namespace qtv
