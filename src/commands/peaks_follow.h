#pragma once
// `qtv peaks --follow`: the peaks of a run while the solver writes it. On a terminal that takes
// cursor movements the table and a status line are redrawn in place as steps arrive (at most
// four times a second, at least once a second) until the run is complete, and stay on the
// screen; otherwise only the final table (or CSV, JSON) is written when complete.
#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "commands/peaks_command.h"
#include "outputs/limit_check.h"
#include "platform/change_notifier.h"
#include "platform/terminal_size.h"

namespace qtv {

struct FollowOptions {
  std::optional<double> stallSeconds;  // end with status 1 once nothing arrived for this long
  QuantityLimits limits;               // end with status 3 once a history goes beyond its limit
  bool terminal = false;               // the table is redrawn in place
  // The terminal's size now (it may change while the follow runs); zeros when it does not tell.
  std::function<TerminalSize()> terminalSize = [] { return TerminalSize{}; };
};

// "d=0.05,a=9.81": per quantity d, v or a (or its long name), a positive bound on |value|.
// Throws UsageError naming --limit.
QuantityLimits parseLimits(const std::string& text);

// A --stall time: a finite number of seconds above 0. Throws UsageError naming --stall.
double parseStallSeconds(const std::string& text);

// Follows the single work directory of `options` (several are a usage error) until the run is
// complete (0), nothing arrived for the stall time (1, with a line on `errors` saying since
// when), or a history went beyond its limit (3, with a line naming node, quantity, direction,
// value and time), by the rules of Follower. A restart is said in one line on `errors`; a
// description the choice no longer fits ends the follow with the refusal's line (1).
// `notifier` wakes it when files change; it looks at least once a second anyway. `seconds`
// tells the time since any fixed start.
int runPeaksFollow(const PeaksOptions& options, const FollowOptions& follow, Console& notices, FileSystem& files,
                   ChangeNotifier& notifier, const std::function<double()>& seconds, std::ostream& out,
                   std::ostream& errors);

}  // namespace qtv
