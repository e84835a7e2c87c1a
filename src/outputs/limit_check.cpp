#include "outputs/limit_check.h"

#include <cmath>

namespace qtv {

void LimitCheck::takeStep(const NodeStep& step) {
  if (crossing_) return;
  constexpr Quantity kQuantities[] = {Quantity::Displacement, Quantity::Velocity, Quantity::Acceleration};
  for (int q = 0; q < 3; ++q) {
    const auto& limit = limits_[static_cast<std::size_t>(q)];
    const bool read = q < 2 ? !step.u01Words.empty() : !step.u2Words.empty();
    if (!limit || !read) continue;
    for (const std::size_t d : directions_) {
      const float value = step.value(kQuantities[q], d);
      if (std::fabs(value) > *limit) {
        crossing_ = LimitCrossing{node_, q, d, value, step.stepTime, *limit};
        return;
      }
    }
  }
}

}  // namespace qtv
