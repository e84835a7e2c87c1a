#pragma once
// The status line of a followed run, under its table or its plot: how far it is against the
// whole analysis, how fast it grows, the time left at that rate, and its state.
//   "step 412 of 1001, t = 4.11 of 10 s, 38.5 steps/s, 0:15 left, growing"
#include <string>
#include <string_view>

#include "extraction/followed_run.h"

namespace qtv {

// Nothing arrived for this long shows as "nothing for N s, since 14:02:07" instead of
// "growing".
inline constexpr double kQuietSeconds = 3.0;

// `note` ends the line when not empty ("restarted: u01.unf shrank from 4096 to 0 bytes").
std::string followStatusText(const FollowStatus& status, std::string_view note);

// The wall-clock time `secondsAgo` before now, as people read it: "14:02:07".
std::string clockTimeAgo(double secondsAgo);

}  // namespace qtv
