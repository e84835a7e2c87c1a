/*
 * Chooses the per-node writer for the run's format and hands it to runPass. The history format
 * opens a NodeHistoryFiles per node with the plan's histories per node, and CSV opens one
 * NodeCsvFile per node. Both factories capture locals by reference, which outlive every call
 * because runPass finishes before this function returns. The console pointer is null when node
 * lines are off, which suppresses every per-node line.
 */
#include "outputs/node_history.h"

#include <memory>

#include "extraction/extraction_plan.h"
#include "extraction/line_buffers.h"
#include "outputs/node_csv_file.h"
#include "outputs/node_history_files.h"
#include "outputs/node_messages.h"
#include "outputs/node_outputs.h"
#include "input/work_directory.h"
#include "text/number_text.h"

namespace qtv {

ExtractionSummary extractNodeHistories(ExtractionContext& context) {
  const ExtractionPlan plan(context.description, context.parameters);
  Console* console = context.nodeLines ? &context.console : nullptr;
  // One field is shared by all nodes' files, so each step's time is formatted once for the whole
  // run.
  StepTimeField timeField;
  NodeFilesOutput::OpenNode openNode;
  std::size_t filesPerNode = 1;
  if (context.format == FileFormat::History) {
    filesPerNode = plan.historiesPerNode();
    openNode = [&](std::int32_t node, FileLines lines) {
      const NodeFilesRequest request{context.files, context.historyDirectory, plan,     lines,
                                     console,       context.romanian,         timeField};
      return std::make_unique<NodeHistoryFiles>(request, node);
    };
  } else {
    // The node's line, its file and its working line, as a history file's are shown.
    openNode = [&](std::int32_t node, FileLines lines) {
      if (console != nullptr) console->writeLine(nodeLine(context.romanian, integerText(node)));
      auto file = std::make_unique<NodeCsvFile>(
          context.files, workDirectoryFile(context.historyDirectory, csvFileName(node)), plan, lines.buffers.take());
      if (console != nullptr) {
        console->writeLine("    " + file->path());
        console->writeLine(workingForNodeLine(context.romanian, node));
      }
      return file;
    };
  }
  NodeFilesOutput output(filesPerNode, openNode);
  return runPass(plan, context.results, output, MissingRecords::StopAtTheNode, context.budget, context.progress);
}

}  // namespace qtv
