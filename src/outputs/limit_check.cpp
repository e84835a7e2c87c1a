/*
 * Turns one node's steps into limit crossings and their text. LimitCheck keeps, for each quantity
 * and direction, only the first step whose magnitude goes beyond the bound, and appends these in
 * step order. inTimeOrder merges crossings from many checks by time, and limitExceededText formats
 * one crossing.
 */
#include "outputs/limit_check.h"

#include <algorithm>
#include <cmath>

#include "text/number_text.h"
#include "text/step_time_text.h"

namespace qtv {

std::string limitExceededText(const LimitCrossing& crossing) {
  return "node " + std::to_string(crossing.node) + ' ' + kLimitedQuantityNames[crossing.quantity] + ' ' +
         "xyz"[crossing.direction] + " = " + readableText(crossing.value) + " at t = " + timeText(crossing.time, crossing.DT) +
         " s (limit " + readableText(crossing.limit) + ")";
}

std::vector<LimitCrossing> inTimeOrder(std::vector<LimitCrossing> crossings) {
  // A step's time never decreases with its index, so the times order the steps.
  std::stable_sort(crossings.begin(), crossings.end(),
                   [](const LimitCrossing& a, const LimitCrossing& b) { return a.time < b.time; });
  return crossings;
}

void LimitCheck::takeStep(const NodeStep& step) {
  for (int q = 0; q < 3; ++q) {
    const auto& limit = limits_[static_cast<std::size_t>(q)];
    // Displacement and velocity come from the u01 words and acceleration from the u2 words. A
    // quantity whose words this step lacks is skipped, so an unread file never yields a crossing.
    const bool read = q < 2 ? !step.u01Words.empty() : !step.u2Words.empty();
    if (!limit || !read) continue;
    for (const std::size_t d : directions_) {
      bool& crossed = crossed_[static_cast<std::size_t>(q)][d];
      const float value = step.value(kLimitedQuantities[q], d);
      // fabs(NaN) > limit is false, so a NaN never crosses, while an infinity does.
      if (!crossed && std::fabs(value) > *limit) {
        crossed = true;
        crossings_.push_back(LimitCrossing{node_, q, d, value, step.stepTime, *limit, DT_});
      }
    }
  }
}

}  // namespace qtv
