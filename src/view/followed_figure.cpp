#include "view/followed_figure.h"

#include <exception>
#include <memory>
#include <limits>
#include <vector>

#include "extraction/extraction_plan.h"
#include "extraction/follow_status_line.h"
#include "extraction/follower.h"
#include "input/work_directory.h"
#include "outputs/plot_series.h"
#include "platform/program_end.h"
#include "text/printable_text.h"

namespace qtv {

void followFigure(WatchedReading& files, const std::string& workDirectory, AnalysisDescription description,
                  RunParameters parameters, std::size_t columns, const FollowSource& source,
                  const std::function<void(FollowFrame)>& show) {
  // The viewer's choice holds on a description of the same model; a window to the end of the
  // analysis stays so when the end moves.
  const ChoiceFor check = [&](const AnalysisDescription& again) {
    if (again.nodeCount != description.nodeCount || again.dofPerNode != description.dofPerNode) {
      throw FatalError(printableText(workDirectoryFile(workDirectory, "comdin.dat")) + " now describes another model (" +
                       std::to_string(again.nodeCount) + " nodes, " + std::to_string(again.dofPerNode) +
                       " degrees of freedom): open the viewer again",
                       workDirectoryFile(workDirectory, "comdin.dat"));
    }
    RunParameters checked = parameters;
    if (checked.tEnd == description.TT || checked.tEnd > again.TT) checked.tEnd = again.TT;
    return checked;
  };
  std::unique_ptr<PlotSeries> series;
  int runs = 0;  // the runs begun, so a figure of a run begun again is shown at once
  const SinksOfRun sinks = [&](const AnalysisDescription&, const RunParameters& checked, const ExtractionPlan& plan) {
    // The figure is there three times (the series, the frame on its way, the one shown):
    // each takes a third of what the lines of a figure may take.
    constexpr std::size_t kFigureCopies = 3;
    const std::size_t affordable = plotColumns(columns, plan.nodes.size() * plan.historiesPerNode()) / kFigureCopies;
    series.reset();
    series = std::make_unique<PlotSeries>(plan, plan.window.stepTime(plan.window.firstStep()), checked.tEnd, affordable,
                                          source.limits);
    ++runs;
    return series->chosenNodes();
  };
  std::string note;  // the last restart, said in the status line
  try {
    Follower follower(files, workDirectory, check, sinks, source.seconds, source.stallSeconds);
    std::int64_t stepsShown = -1;
    int runShown = 0;
    double lastFrame = -std::numeric_limits<double>::infinity();
    for (;;) {
      const FollowLook look = follower.look();
      if (!look.restart.empty()) note = "restarted: " + look.restart;
      if (look.state == FollowLook::State::Stalled) {
        FollowFrame frame;
        frame.problem = printableText(workDirectory) + ": stalled: " + look.stalled;
        show(std::move(frame));
        return;
      }
      const double now = source.seconds();
      const bool complete = look.state == FollowLook::State::Complete;
      if (complete || now - lastFrame >= 1 / kFollowFramesPerSecond) {
        FollowFrame frame;
        if (look.running && (look.status.stepsHeld != stepsShown || runShown != runs || complete)) {
          frame.figure = series->figure();
          stepsShown = look.status.stepsHeld;
          runShown = runs;
        }
        frame.status = look.running ? followStatusText(look.status, note) : "waiting for " + look.waitingFor;
        if (!look.running && !note.empty()) frame.status += ", " + note;
        frame.timeReached = look.status.timeReached;
        frame.complete = complete;
        show(std::move(frame));
        lastFrame = now;
      }
      if (complete || files.stopped()) return;
      source.notifier.waitForChange(kFollowLookEvery);
    }
  } catch (const std::exception& error) {  // a file that cannot serve, another model, or no memory left
    if (files.stopped()) return;
    FollowFrame frame;
    frame.problem = error.what();
    show(std::move(frame));
  }
}

}  // namespace qtv
