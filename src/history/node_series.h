#pragma once
// The whole time window of one node kept in memory, for plots: the times of the visited steps
// and, per quantity and direction, the value at each of them.
#include <array>
#include <vector>

#include "history/node_sink.h"

namespace qtv {

class NodeSeries : public NodeSink {
 public:
  void takeStep(const NodeStep& step) override;

  const std::vector<float>& times() const { return times_; }
  // quantity 0, 1, 2 = displacement, velocity, acceleration; direction 0, 1, 2 = x, y, z. Empty
  // when the pass did not read the quantity's results file.
  const std::vector<float>& values(int quantity, int direction) const {
    return values_[static_cast<std::size_t>(quantity)][static_cast<std::size_t>(direction)];
  }

 private:
  std::vector<float> times_;
  std::array<std::array<std::vector<float>, 3>, 3> values_;
};

}  // namespace qtv
