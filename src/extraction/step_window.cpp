#include "extraction/step_window.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qtv {

namespace {

// trunc(tStart / DT) as a step index. A quotient beyond every file (or not a number, from a DT
// that the processor treats as zero) is clamped, so the conversion stays defined and the first
// step is one that no file holds.
std::int64_t firstStepIndex(float quotient) {
  constexpr float kLimit = 0x1p62f;
  if (!(std::fabs(quotient) < kLimit)) {
    return quotient < 0 ? -static_cast<std::int64_t>(kLimit) : static_cast<std::int64_t>(kLimit);
  }
  return static_cast<std::int64_t>(quotient);
}

}  // namespace

StepWindow::StepWindow(float tStart, float tEnd, float DT, std::int32_t stepFrequency)
    : tEnd_(tEnd), DT_(DT), first_(firstStepIndex(tStart / DT)), frequency_(stepFrequency) {}

std::int64_t StepWindow::visitedStepsUpTo(std::int64_t lastStep) const {
  if (lastStep < first_ || !visits(first_)) return 0;
  // The largest i with step(i) <= lastStep and a visited step(i): visits() holds for a prefix
  // of the grid.
  std::int64_t low = 0;  // visited
  std::int64_t high = (lastStep - first_) / frequency_;  // step(high) <= lastStep
  if (visits(step(high))) return high + 1;
  while (high - low > 1) {  // visits(step(low)) && !visits(step(high))
    const std::int64_t middle = low + (high - low) / 2;
    (visits(step(middle)) ? low : high) = middle;
  }
  return low + 1;
}

std::int64_t StepWindow::stepsToHold() const {
  constexpr std::int64_t kLastStep = std::numeric_limits<std::int64_t>::max() - 1;
  const std::int64_t visited = visitedStepsUpTo(kLastStep);
  if (visited == 0) return 0;
  return std::max<std::int64_t>(step(visited - 1) + 1, 0);
}

std::optional<std::int64_t> StepWindow::firstVisitedAfter(std::int64_t lastStep) const {
  const std::int64_t next =
      lastStep < first_ ? first_ : first_ + ((lastStep - first_) / frequency_ + 1) * frequency_;
  if (!visits(next)) return std::nullopt;
  return next;
}

}  // namespace qtv
