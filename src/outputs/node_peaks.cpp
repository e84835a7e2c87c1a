/*
 * Adds each step to the statistics kept per quantity and direction.
 */
#include "outputs/node_peaks.h"

namespace qtv {

void NodePeaks::takeStep(const NodeStep& step) {
  // The directions read are half the u01Words count, capped at 3, so 4 words give x and y.
  for (std::size_t d = 0; d < step.u01Words.size() / 2 && d < 3; ++d) {
    statistics_[0][d].add(step.stepTime, step.displacement(d));
    statistics_[1][d].add(step.stepTime, step.velocity(d));
  }
  for (std::size_t d = 0; d < step.u2Words.size() && d < 3; ++d) {
    statistics_[2][d].add(step.stepTime, step.acceleration(d));
  }
}

}  // namespace qtv
