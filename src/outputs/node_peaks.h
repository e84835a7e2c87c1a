#pragma once
// The peak statistics of one node's displacements, velocities and accelerations, gathered
// step by step during the pass over the results files.
#include <array>
#include <cstdint>

#include "extraction/node_sink.h"
#include "outputs/peak_statistics.h"

namespace qtv {

class NodePeaks : public NodeOutput {
 public:
  explicit NodePeaks(std::int32_t node) : node_(node) {}
  std::int32_t node() const { return node_; }

  // Every word a step brings in is counted: the quantities of a results file that the pass
  // does not read stay at a count of 0.
  void takeStep(const NodeStep& step) override;

  // quantity 0, 1, 2 = displacement, velocity, acceleration; direction 0, 1, 2 = x, y, z.
  const PeakStatistics& statistics(int quantity, int direction) const {
    return statistics_[static_cast<std::size_t>(quantity)][static_cast<std::size_t>(direction)];
  }

 private:
  std::int32_t node_;
  std::array<std::array<PeakStatistics, 3>, 3> statistics_;
};

}  // namespace qtv
