#include "history/node_history.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "history/node_history_files.h"
#include "history/step_window.h"
#include "platform/program_end.h"

namespace qtv {

namespace {

// What a file's buffer, name texts and handle cost beside the buffer.
constexpr std::size_t kFileOverheadBytes = 512;
constexpr std::size_t kMaxBufferLines = 2048;

// The first visited step whose record of `node` the file does not hold.
std::optional<std::int64_t> firstMissingStep(const ResultsFile& file, const StepWindow& window,
                                             std::int32_t node, std::int32_t nodeCount) {
  if (window.firstStep() < 0) return window.firstVisitedAfter(window.firstStep() - 1);
  return window.firstVisitedAfter(file.lastStepOf(node, nodeCount));
}

// The results files a run reads, and where the walk of a node would meet a missing record.
struct RecordSource {
  ResultsFile* u01;  // null when no quantity of u01.unf is wanted
  ResultsFile* u2;   // null without accelerations
  const StepWindow& window;
  std::int32_t nodeCount;

  struct MissingRecord {
    const ResultsFile* file;
    std::int64_t step;
  };
  // The first record the walk of `node` would miss: at the first visited step that a file
  // does not hold, in u01.unf before u2.unf within a step (the order of the reads).
  std::optional<MissingRecord> firstMissingRecord(std::int32_t node) const {
    std::optional<std::int64_t> step01, step2;
    if (u01 != nullptr) step01 = firstMissingStep(*u01, window, node, nodeCount);
    if (u2 != nullptr) step2 = firstMissingStep(*u2, window, node, nodeCount);
    if (step01 && (!step2 || *step01 <= *step2)) return MissingRecord{u01, *step01};
    if (step2) return MissingRecord{u2, *step2};
    return std::nullopt;
  }
  // The steps the walk visits, counted for a node whose records are all there.
  std::int64_t visitedSteps(std::int32_t node) const {
    std::int64_t steps = std::numeric_limits<std::int64_t>::max();
    for (const ResultsFile* file : {u01, u2}) {
      if (file != nullptr) steps = std::min(steps, window.visitedStepsUpTo(file->lastStepOf(node, nodeCount)));
    }
    return steps;
  }
};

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
  const bool readsU01 = parameters.wantDisplacement || parameters.wantVelocity || parameters.wantPhasePlane;
  const RecordSource source{readsU01 ? &context.results.displacementsAndVelocities : nullptr,
                            parameters.wantAcceleration ? &context.results.accelerations : nullptr, window,
                            description.nodeCount};
  // Without a wanted quantity nothing is read, so nothing can be missing.
  const bool walks = source.u01 != nullptr || source.u2 != nullptr;

  // The run ends at the first node whose walk would miss a record; its lines still come.
  std::size_t failing = nodes.size();
  if (walks) {
    for (std::size_t i = 0; i < nodes.size() && failing == nodes.size(); ++i) {
      if (source.firstMissingRecord(nodes[i])) failing = i;
    }
  }
  const std::size_t end = std::min(failing + 1, nodes.size());
  const std::int64_t visitedSteps = walks && failing > 0 ? source.visitedSteps(nodes[0]) : 0;
  const ExtractionPass pass(source.u01, source.u2, description.nodeCount, description.dofPerNode, window,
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

  const NodeFilesRequest request{context.historyDirectory, parameters, description.dofPerNode, bufferLines,
                                 context.nodeLines ? &context.console : nullptr, context.romanian};
  for (std::size_t first = 0; first < end; first += nodesPerGroup) {
    const std::size_t last = std::min(first + nodesPerGroup, end);
    // An error while the group opens (a file that cannot be created, the failing node) ends
    // the run after the nodes opened before it are complete, as node after node would.
    std::vector<std::unique_ptr<NodeHistoryFiles>> group;
    std::exception_ptr stop;
    try {
      for (std::size_t i = first; i < last; ++i) {
        auto files = std::make_unique<NodeHistoryFiles>(request, nodes[i]);
        if (i == failing) {
          const auto missing = source.firstMissingRecord(nodes[i]);
          missing->file->failToRead(missing->step, nodes[i], description.nodeCount);
        }
        group.push_back(std::move(files));
      }
    } catch (const FatalError&) {
      stop = std::current_exception();
    }
    const auto chosen = passNodes(first, first + group.size(), [&](std::size_t i) { return group[i].get(); });
    pass.run(chosen, context.progress);
    for (auto& files : group) {
      files->finish();
      summary.files += files->fileCount();
      summary.lines += files->lineCount();
    }
    if (stop) std::rethrow_exception(stop);
  }
  summary.bytes = summary.lines * HistoryFile::kLineLength;
  return summary;
}

}  // namespace qtv
