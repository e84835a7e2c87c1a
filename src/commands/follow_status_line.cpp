/*
 * Builds the one-line text that reports how far a followed analysis has got: steps and time held,
 * then the rate and time left when a rate is known, then whether it is complete, silent for
 * kQuietSeconds or more, waiting for its first step or growing, then the optional note.
 */
#include "commands/follow_status_line.h"

#include <cmath>

#include "text/number_text.h"

namespace qtv {

std::string followStatusText(const FollowStatus& status, std::string_view note) {
  std::string text = "step " + std::to_string(status.stepsHeld) + " of " + std::to_string(status.stepCount) +
                     ", t = " + readableText(status.timeReached) + " of " + readableText(status.timeTotal) + " s";
  const std::int64_t stepsLeft = status.stepCount - status.stepsHeld;
  if (status.stepsPerSecond > 0) {
    // The rate keeps one decimal, so 2.46 steps/s rounds to 24.6 -> 25 -> 2.5.
    text += ", " + readableText(std::round(status.stepsPerSecond * 10) / 10) + " steps/s";
    if (!status.complete && stepsLeft > 0) {
      // Seconds left round up and print as minutes:seconds, so 150 steps left at 2 steps/s gives
      // 75 s, written "1:15 left".
      const auto left = static_cast<std::int64_t>(std::ceil(static_cast<double>(stepsLeft) / status.stepsPerSecond));
      text += ", " + std::to_string(left / 60) + ":" + (left % 60 < 10 ? "0" : "") + std::to_string(left % 60) + " left";
    }
  }
  if (status.complete) {
    text += ", complete";
  } else if (status.secondsSinceArrival >= kQuietSeconds) {
    text += ", nothing for " + std::to_string(static_cast<std::int64_t>(status.secondsSinceArrival)) + " s";
  } else {
    text += status.stepsHeld == 0 ? ", waiting" : ", growing";
  }
  if (!note.empty()) text += ", " + std::string(note);
  return text;
}

}  // namespace qtv
