/*
 * Turns an analysis description into what scripts read: restrainedAndOffered walks the restraint
 * lines once to fill both NodeSets, and the step helpers clamp stepCount.
 */
#include "commands/model_words.h"

#include <algorithm>

#include "text/step_time_text.h"

namespace qtv {

void NodeSet::add(std::int64_t first, std::int64_t last) {
  // An empty range adds nothing, such as the offered tail when the last node is restrained.
  if (last < first) return;
  count += last - first + 1;
  ranges.emplace_back(first, last);
}

std::pair<NodeSet, NodeSet> restrainedAndOffered(const AnalysisDescription& d) {
  NodeSet restrained, offered;
  if (d.dofPerNode < 1) return {restrained, offered};
  std::int64_t next = 1;  // the first node not yet placed in either set
  std::int64_t runStart = 0;
  for (const auto& [node, codes] : d.restraintCode) {
    if (node < 1 || node > d.nodeCount || d.hasFreeDof(node)) continue;
    // A gap since the last placed node closes the restrained run and offers the gap; restrained
    // nodes 1, 2 and 5 of 10 give restrained 1-2 and 5-5, offered 3-4 and 6-10.
    if (node > next) {
      if (runStart > 0) restrained.add(runStart, next - 1);
      runStart = node;
      offered.add(next, node - 1);
    } else if (runStart == 0) {
      runStart = node;
    }
    next = std::int64_t{node} + 1;
  }
  if (runStart > 0) restrained.add(runStart, next - 1);
  offered.add(next, d.nodeCount);
  return {restrained, offered};
}

std::int64_t storedSteps(const AnalysisDescription& d) { return std::max<std::int64_t>(d.stepCount, 0); }

std::string durationText(const AnalysisDescription& d) {
  return stepTimeText(std::max<std::int64_t>(storedSteps(d) - 1, 0), d.DT);
}

}  // namespace qtv
