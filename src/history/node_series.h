#pragma once
// The whole time window of one node kept in memory, for plots: the times of the visited steps
// and, per quantity and direction, the value at each of them.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "history/node_sink.h"
#include "history/run_parameters.h"
#include "input/analysis_description.h"
#include "platform/file_system.h"

namespace qtv {

class NodeSeries : public NodeOutput {
 public:
  explicit NodeSeries(std::int32_t node) : node_(node) {}
  void takeStep(const NodeStep& step) override;

  std::int32_t node() const { return node_; }

  const std::vector<float>& times() const { return times_; }
  // quantity 0, 1, 2 = displacement, velocity, acceleration; direction 0, 1, 2 = x, y, z. Empty
  // when the pass did not read the quantity's results file.
  const std::vector<float>& values(int quantity, int direction) const {
    return values_[static_cast<std::size_t>(quantity)][static_cast<std::size_t>(direction)];
  }

 private:
  std::int32_t node_;
  std::vector<float> times_;
  std::array<std::array<std::vector<float>, 3>, 3> values_;
};

// The series of every selected node, in the order of the selection, from the run's one pass
// over the work directory's results files. Throws FatalError naming a file that cannot serve.
std::vector<NodeSeries> readNodeSeries(FileSystem& files, const std::string& workDirectory,
                                       const AnalysisDescription& description, const RunParameters& parameters);

}  // namespace qtv
