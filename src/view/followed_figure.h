#pragma once
// The viewer's side of following a run while the solver writes it: the chosen histories as
// reduced plot lines that grow as whole steps arrive, read through the same growth reading as
// `qtv peaks --follow` (only new bytes, a step only when every results file holds it whole), on
// the viewer's reading thread. Each look that found something new yields a frame: the figure so
// far and the status line; a restart begins the figure again from comdin.dat.
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "extraction/run_parameters.h"
#include "input/analysis_description.h"
#include "outputs/limit_check.h"
#include "outputs/plot_figure.h"
#include "platform/change_notifier.h"
#include "view/watched_reading.h"

namespace qtv {

// What following needs besides the files: how changes are noticed, a clock, the limits.
struct FollowSource {
  ChangeNotifier& notifier;          // wakes the follow when a file of the folder changes
  std::function<double()> seconds;   // since any fixed start, never going back
  QuantityLimits limits;             // drawn on the panels of their quantities
  std::optional<double> stallSeconds = {};  // the follow ends once nothing arrived for this long
};

struct FollowFrame {
  std::optional<PlotFigure> figure;  // when steps arrived (or the run started over)
  std::string status;                // followStatusText of the run
  float timeReached = 0;             // of the last whole step shown
  bool complete = false;
  std::string problem;               // why the follow ended early (a file that cannot be read)
};

// Looks at least this often, and hands at most this many frames a second.
inline constexpr auto kFollowLookEvery = std::chrono::milliseconds(250);
inline constexpr double kFollowFramesPerSecond = 5;

// Follows the run of `workDirectory` for `parameters` until it is complete, a file fails, or
// `files` is stopped; hands every frame to `show` (on this thread). The figure's lines are cut
// into about `columns` columns over the whole window (fewer for many lines: the series, a frame
// on its way and the figure shown together take what one figure may), so memory stays the same
// however long the analysis. The follow keeps the rules of Follower; a description of another
// model (other nodes or degrees of freedom) ends it with a problem, as does a stall.
void followFigure(WatchedReading& files, const std::string& workDirectory, AnalysisDescription description,
                  RunParameters parameters, std::size_t columns, const FollowSource& source,
                  const std::function<void(FollowFrame)>& show);

}  // namespace qtv
