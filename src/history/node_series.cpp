#include "history/node_series.h"

#include "history/sink_pass.h"

namespace qtv {

void NodeSeries::takeStep(const NodeStep& step) {
  times_.push_back(step.stepTime);
  // u01.unf: displacements in directions 1..n, then velocities; u2.unf: accelerations.
  const std::size_t n = step.u01Words.size() / 2;
  for (std::size_t d = 0; d < n && d < 3; ++d) {
    values_[0][d].push_back(step.u01Words[d]);
    values_[1][d].push_back(step.u01Words[n + d]);
  }
  for (std::size_t d = 0; d < step.u2Words.size() && d < 3; ++d) values_[2][d].push_back(step.u2Words[d]);
}

std::vector<NodeSeries> readNodeSeries(FileSystem& files, const std::string& workDirectory, const AnalysisDescription& description,
                                       const RunParameters& parameters) {
  std::vector<NodeSeries> series;
  for (std::int32_t i = 0; i < parameters.selectedCount; ++i) series.emplace_back(parameters.selectedNodes[static_cast<std::size_t>(i)]);
  std::vector<ChosenNode> nodes;
  for (auto& node : series) nodes.push_back({node.node(), &node});
  feedNodeSinks(files, workDirectory, description, parameters, nodes);
  return series;
}

}  // namespace qtv
