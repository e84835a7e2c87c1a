#include "history/node_history.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "history/node_history_files.h"
#include "history/step_window.h"
#include "history/window_records.h"
#include "platform/program_end.h"

namespace qtv {

namespace {

// What a file's buffer, name texts and handle cost beside the buffer.
constexpr std::size_t kFileOverheadBytes = 512;
constexpr std::size_t kMaxBufferLines = 2048;

std::size_t chosenFilesPerNode(const RunParameters& parameters, std::int32_t dofPerNode) {
  const std::size_t quantities = std::size_t{parameters.wantDisplacement} + parameters.wantVelocity +
                                 parameters.wantPhasePlane + parameters.wantAcceleration;
  const auto directions = static_cast<std::size_t>(std::count(
      parameters.wantDirection.begin(),
      parameters.wantDirection.begin() + std::clamp(dofPerNode, 0, 3), true));
  return quantities * directions;
}

}  // namespace

ExtractionSummary extractNodeHistories(ExtractionContext& context) {
  const AnalysisDescription& description = context.description;
  const RunParameters& parameters = context.parameters;
  const ExtractionBudget& budget = context.budget;
  const std::span<const std::int32_t> nodes(parameters.selectedNodes.data(),
                                            static_cast<std::size_t>(std::max(parameters.selectedCount, 0)));

  const StepWindow window(parameters.tStart, parameters.tEnd, description.DT, parameters.stepFrequency);
  const WindowRecords records(context.results, parameters, window, description.nodeCount);
  // Without a wanted quantity nothing is read, so nothing can be missing.
  const bool walks = records.readsAny();

  // The run ends at the first node whose walk would miss a record; its lines still come.
  std::size_t failing = nodes.size();
  if (walks) {
    for (std::size_t i = 0; i < nodes.size() && failing == nodes.size(); ++i) {
      if (records.firstMissingRecord(nodes[i])) failing = i;
    }
  }
  const std::size_t end = std::min(failing + 1, nodes.size());
  const std::int64_t visitedSteps = walks && failing > 0 ? records.visitedSteps(nodes[0]) : 0;
  const ExtractionPass pass(records.u01(), records.u2(), description.nodeCount, description.dofPerNode, window,
                            visitedSteps, budget.blockBytes);

  // Groups as large as the open-file limit and the buffer budget allow, at least one node.
  const std::size_t filesPerNode = chosenFilesPerNode(parameters, description.dofPerNode);
  // A buffer holds the whole history when it is short, and one node's buffers fit the budget.
  const std::size_t budgetLines = budget.bufferBytes / (std::max<std::size_t>(filesPerNode, 1) * HistoryFile::kLineLength);
  const std::size_t bufferLines = std::max<std::size_t>(
      std::min({static_cast<std::size_t>(std::max<std::int64_t>(visitedSteps, 1)), kMaxBufferLines, budgetLines}), 1);
  const std::size_t filesPerGroup =
      std::min(budget.openFiles, budget.bufferBytes / (bufferLines * HistoryFile::kLineLength + kFileOverheadBytes));
  const std::size_t nodesPerGroup = filesPerNode == 0 ? nodes.size() : std::max<std::size_t>(filesPerGroup / filesPerNode, 1);

  // Only nodes with files are read for; the failing node never is.
  auto passNodes = [&](std::size_t first, std::size_t last, auto sinkOf) {
    std::vector<ChosenNode> chosen;
    if (filesPerNode == 0) return chosen;
    for (std::size_t i = first; i < last && i < failing; ++i) chosen.push_back({nodes[i], sinkOf(i - first)});
    return chosen;
  };

  ExtractionSummary summary;
  for (std::size_t first = 0; first < end; first += nodesPerGroup) {
    const std::size_t last = std::min(first + nodesPerGroup, end);
    summary.bytesToRead += pass.bytesToRead(passNodes(first, last, [](std::size_t) { return nullptr; }));
  }
  if (context.progress != nullptr) context.progress->begin(summary.bytesToRead);

  StepTimeField timeField;
  const NodeFilesRequest request{context.files,     context.historyDirectory,
                                 parameters,        description.dofPerNode,
                                 bufferLines,       context.nodeLines ? &context.console : nullptr,
                                 context.romanian,  timeField};
  for (std::size_t first = 0; first < end; first += nodesPerGroup) {
    const std::size_t last = std::min(first + nodesPerGroup, end);
    // An error while the group opens (a file that cannot be created, the failing node) ends
    // the run after the nodes opened before it are complete, as node after node would.
    std::vector<std::unique_ptr<NodeHistoryFiles>> group;
    std::exception_ptr stop;
    try {
      for (std::size_t i = first; i < last; ++i) {
        auto files = std::make_unique<NodeHistoryFiles>(request, nodes[i]);
        if (i == failing) records.requireRecords(nodes[i]);
        group.push_back(std::move(files));
      }
    } catch (const FatalError&) {
      stop = std::current_exception();
    }
    const auto chosen = passNodes(first, first + group.size(), [&](std::size_t i) { return group[i].get(); });
    pass.run(chosen, context.progress);
    // All files of the group are made durable together, then put in place node by node.
    std::vector<std::span<HistoryFile* const>> groupFiles;
    for (const auto& files : group) groupFiles.push_back(files->files());
    putInPlace(groupFiles);
    for (const auto& files : group) {
      summary.files += files->fileCount();
      summary.lines += files->lineCount();
    }
    if (stop) std::rethrow_exception(stop);
  }
  summary.bytes = summary.lines * HistoryFile::kLineLength;
  return summary;
}

}  // namespace qtv
