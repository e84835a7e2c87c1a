/*
 * Formats the status line of a followed run from a FollowStatus, and turns a seconds-ago value
 * into a local wall-clock time for the quiet case.
 */
#include "extraction/follow_status_line.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "text/number_text.h"
#include "text/step_time_text.h"

namespace qtv {

std::string followStatusText(const FollowStatus& status, std::string_view note) {
  std::string text = "step " + std::to_string(status.stepsHeld) + " of " + std::to_string(status.stepCount) +
                     ", t = " + timeText(status.timeReached, status.DT) + " of " + timeText(status.timeTotal, status.DT) +
                     " s";
  const std::int64_t stepsLeft = status.stepCount - status.stepsHeld;
  if (status.stepsPerSecond > 0) {
    // The rate is rounded to one decimal: 38.46 becomes 38.5, and the test's 100.04 shows as 100.
    text += ", " + readableText(std::round(status.stepsPerSecond * 10) / 10) + " steps/s";
    // The time left is estimated only while the rate is positive, so it never divides by zero.
    if (!status.complete && stepsLeft > 0) {
      // The time left is rounded up to whole seconds: 589 steps at 38.5 steps/s is 15.3 s, shown
      // as "0:16".
      const auto left = static_cast<std::int64_t>(std::ceil(static_cast<double>(stepsLeft) / status.stepsPerSecond));
      text += ", " + std::to_string(left / 60) + ":" + (left % 60 < 10 ? "0" : "") + std::to_string(left % 60) + " left";
    }
  }
  // Complete is checked before quiet, so a finished run that has stopped growing still reads
  // "complete".
  if (status.complete) {
    text += ", complete";
  } else if (status.secondsSinceArrival >= kQuietSeconds) {
    text += ", nothing for " + std::to_string(static_cast<std::int64_t>(status.secondsSinceArrival)) + " s, since " +
            clockTimeAgo(status.secondsSinceArrival);
  } else {
    text += status.stepsHeld == 0 ? ", waiting" : ", growing";
  }
  if (!note.empty()) text += ", " + std::string(note);
  return text;
}

std::string clockTimeAgo(double secondsAgo) {
  const auto then = std::chrono::system_clock::now() -
                    std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(secondsAgo));
  const std::time_t time = std::chrono::system_clock::to_time_t(then);
  // The text stays "?" if localtime fails.
  char text[16] = "?";
  if (const std::tm* local = std::localtime(&time)) std::strftime(text, sizeof text, "%H:%M:%S", local);
  return text;
}

}  // namespace qtv
