#include "extraction/run_pass.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "extraction/line_buffers.h"
#include "extraction/window_records.h"
#include "platform/program_end.h"
#include "text/number_text.h"

namespace qtv {

namespace {

// What a file's buffer, name texts and handle cost beside the buffer.
constexpr std::size_t kFileOverheadBytes = 512;
constexpr std::size_t kMaxBufferLines = 2048;

// How many nodes are opened together, and the lines each of their files buffers.
struct Grouping {
  std::size_t nodesPerGroup;
  std::size_t bufferLines;
};

Grouping groupingOf(std::size_t filesPerNode, std::int64_t visitedSteps, std::size_t nodeCount,
                    const ExtractionBudget& budget) {
  // A buffer holds the whole history when it is short, and one node's buffers fit the budget.
  const std::size_t budgetLines =
      budget.bufferBytes / (std::max<std::size_t>(filesPerNode, 1) * kHistoryLineLength);
  const std::size_t bufferLines = std::max<std::size_t>(
      std::min({static_cast<std::size_t>(std::max<std::int64_t>(visitedSteps, 1)), kMaxBufferLines, budgetLines}), 1);
  if (filesPerNode == 0) return {std::max<std::size_t>(nodeCount, 1), bufferLines};
  const std::size_t filesPerGroup =
      std::min(budget.openFiles, budget.bufferBytes / (bufferLines * kHistoryLineLength + kFileOverheadBytes));
  return {std::max<std::size_t>(filesPerGroup / filesPerNode, 1), bufferLines};
}

struct GroupClosing {
  PassOutput& output;
  ~GroupClosing() { output.closeGroup(); }
};

}  // namespace

std::size_t outputFilesWithin(std::size_t filesLeft) {
  constexpr std::size_t kFilesBesideOutputs = 8;
  return filesLeft > kFilesBesideOutputs ? filesLeft - kFilesBesideOutputs : 1;
}

ExtractionSummary runPass(const ExtractionPlan& plan, ResultsFiles& results, PassOutput& output, MissingRecords missing,
                          const ExtractionBudget& budget, PassProgress* progress) {
  const std::vector<std::int32_t>& nodes = plan.nodes;
  const WindowRecords records(results, plan);
  // Without a wanted quantity nothing is read, so nothing can be missing.
  const bool walks = records.readsAny();

  // The run ends at the first node whose walk would miss a record.
  std::size_t failing = nodes.size();
  if (walks) {
    for (std::size_t i = 0; i < nodes.size() && failing == nodes.size(); ++i) {
      if (records.firstMissingRecord(nodes[i])) failing = i;
    }
  }
  if (missing == MissingRecords::RefuseBeforeReading && failing < nodes.size()) records.requireRecords(nodes[failing]);
  const std::size_t end = std::min(failing + 1, nodes.size());
  const std::int64_t visitedSteps = walks && failing > 0 ? records.visitedSteps(nodes[0]) : 0;
  const ExtractionPass pass(records.u01(), records.u2(), plan.dofPerNode, plan.window, visitedSteps,
                            budget.blockBytes);
  const Grouping grouping = groupingOf(output.filesPerNode(), visitedSteps, nodes.size(), budget);

  // Only nodes with histories are read for; the failing node never is.
  const bool reads = plan.historiesPerNode() > 0;
  auto passNodes = [&](std::size_t first, std::size_t last, auto sinkOf) {
    std::vector<ChosenNode> chosen;
    if (!reads) return chosen;
    for (std::size_t i = first; i < last && i < failing; ++i) chosen.push_back({nodes[i], sinkOf(i - first)});
    return chosen;
  };

  ExtractionSummary summary;
  LineBuffers buffers(grouping.nodesPerGroup * output.filesPerNode(), grouping.bufferLines * kHistoryLineLength);
  for (std::size_t first = 0; first < end; first += grouping.nodesPerGroup) {
    const std::size_t last = std::min(first + grouping.nodesPerGroup, end);
    summary.bytesToRead += pass.bytesToRead(passNodes(first, last, [](std::size_t) { return nullptr; }));
  }
  if (progress != nullptr) progress->begin(summary.bytesToRead);

  for (std::size_t first = 0; first < end; first += grouping.nodesPerGroup) {
    const std::size_t last = std::min(first + grouping.nodesPerGroup, end);
    // An error while the group opens (a file that cannot be created, the failing node) ends
    // the run after the nodes opened before it are complete, as node after node would.
    std::vector<NodeOutput*> group;
    std::exception_ptr stop;
    // The group's sinks are let go however the group ends, before their buffers are taken anew
    // or freed.
    const GroupClosing closing{output};
    buffers.startOver();
    try {
      for (std::size_t i = first; i < last; ++i) {
        NodeOutput& sink = output.openNode(nodes[i], {visitedSteps, buffers});
        if (i == failing) records.requireRecords(nodes[i]);
        group.push_back(&sink);
      }
    } catch (const FatalError&) {
      stop = std::current_exception();
    }
    pass.run(passNodes(first, first + group.size(), [&](std::size_t i) { return group[i]; }), progress);
    output.putGroupInPlace(group.size());
    for (const NodeOutput* sink : group) {
      summary.files += sink->fileCount();
      summary.lines += sink->lineCount();
      summary.bytes += sink->byteCount();
    }
    if (stop) std::rethrow_exception(stop);
  }
  return summary;
}

}  // namespace qtv
