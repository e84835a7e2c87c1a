#include "view/followed_figure.h"

#include <exception>
#include <limits>
#include <vector>

#include "extraction/extraction_plan.h"
#include "extraction/follow_status_line.h"
#include "extraction/followed_run.h"
#include "input/work_directory.h"
#include "outputs/plot_series.h"
#include "platform/program_end.h"
#include "text/printable_text.h"

namespace qtv {

void followFigure(WatchedReading& files, const std::string& workDirectory, AnalysisDescription description,
                  RunParameters parameters, std::size_t columns, const FollowSource& source,
                  const std::function<void(FollowFrame)>& show) {
  std::string note;  // the last restart, said in the status line
  std::vector<StaleFile> staleFiles;
  try {
    for (;;) {  // each start of the analysis
      const ExtractionPlan plan(description, parameters);
      // The figure is there three times (the series, the frame on its way, the one shown):
      // each takes a third of what the lines of a figure may take.
      constexpr std::size_t kFigureCopies = 3;
      const std::size_t affordable = plotColumns(columns, plan.nodes.size() * plan.historiesPerNode()) / kFigureCopies;
      PlotSeries series(plan, plan.window.stepTime(plan.window.firstStep()), parameters.tEnd, affordable,
                        source.limits);
      FollowedRun run(files, workDirectory, plan, description.stepCount, description.DT, series.chosenNodes(),
                      source.seconds, staleFiles);
      std::int64_t stepsShown = -1;
      double lastFrame = -std::numeric_limits<double>::infinity();
      for (;;) {
        const FollowStatus status = run.update();
        if (!status.restart.empty()) {
          note = "restarted: " + status.restart;
          staleFiles = status.staleFiles;
          break;
        }
        const double now = source.seconds();
        if (status.complete || now - lastFrame >= 1 / kFollowFramesPerSecond) {
          FollowFrame frame;
          if (status.stepsHeld != stepsShown || status.complete) frame.figure = series.figure();
          frame.status = followStatusText(status, note);
          frame.timeReached = status.timeReached;
          frame.complete = status.complete;
          show(std::move(frame));
          stepsShown = status.stepsHeld;
          lastFrame = now;
        }
        if (status.complete || files.stopped()) return;
        source.notifier.waitForChange(kFollowLookEvery);
      }
      // The run starts over: its description is read again (the solver writes it whole first).
      const AnalysisDescription again = readAnalysisDescription(files, workDirectory);
      if (again.nodeCount != description.nodeCount || again.dofPerNode != description.dofPerNode) {
        throw FatalError(printableText(workDirectoryFile(workDirectory, "comdin.dat")) + " now describes another model (" + std::to_string(again.nodeCount) +
                         " nodes, " + std::to_string(again.dofPerNode) + " degrees of freedom): open the viewer again");
      }
      // A window to the end of the analysis stays so when the end moves.
      if (parameters.tEnd == description.TT || parameters.tEnd > again.TT) parameters.tEnd = again.TT;
      description = again;
    }
  } catch (const std::exception& error) {  // a file that cannot serve, or no memory left
    if (files.stopped()) return;
    FollowFrame frame;
    frame.problem = error.what();
    show(std::move(frame));
  }
}

}  // namespace qtv
