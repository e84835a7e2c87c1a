#include "outputs/limit_check.h"

#include <cmath>

#include "text/number_text.h"

namespace qtv {

std::string limitExceededText(const LimitCrossing& crossing) {
  return "node " + std::to_string(crossing.node) + ' ' + kLimitedQuantityNames[crossing.quantity] + ' ' +
         "xyz"[crossing.direction] + " = " + readableText(crossing.value) + " at t = " + readableText(crossing.time) +
         " s (limit " + readableText(crossing.limit) + ")";
}

void LimitCheck::takeStep(const NodeStep& step) {
  for (int q = 0; q < 3; ++q) {
    const auto& limit = limits_[static_cast<std::size_t>(q)];
    const bool read = q < 2 ? !step.u01Words.empty() : !step.u2Words.empty();
    if (!limit || !read) continue;
    for (const std::size_t d : directions_) {
      bool& crossed = crossed_[static_cast<std::size_t>(q)][d];
      const float value = step.value(kLimitedQuantities[q], d);
      if (!crossed && std::fabs(value) > *limit) {
        crossed = true;
        crossings_.push_back(LimitCrossing{node_, q, d, value, step.stepTime, *limit});
      }
    }
  }
}

}  // namespace qtv
