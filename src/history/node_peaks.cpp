#include "history/node_peaks.h"

namespace qtv {

void NodePeaks::takeStep(const NodeStep& step) {
  // u01.unf: displacements in directions 1..n, then velocities; u2.unf: accelerations.
  const std::size_t n = step.u01Words.size() / 2;
  for (std::size_t d = 0; d < n && d < 3; ++d) {
    statistics_[0][d].add(step.stepTime, step.u01Words[d]);
    statistics_[1][d].add(step.stepTime, step.u01Words[n + d]);
  }
  for (std::size_t d = 0; d < step.u2Words.size() && d < 3; ++d) {
    statistics_[2][d].add(step.stepTime, step.u2Words[d]);
  }
}

}  // namespace qtv
