#include "history/sink_pass.h"

#include <algorithm>
#include <limits>

#include "history/step_window.h"
#include "input/results_files.h"

namespace qtv {

void feedNodeSinks(FileSystem& files, const std::string& workDirectory, const AnalysisDescription& description,
                   const RunParameters& parameters, std::span<const ChosenNode> nodes) {
  const bool readsU01 = parameters.wantDisplacement || parameters.wantVelocity || parameters.wantPhasePlane;
  const bool readsU2 = parameters.wantAcceleration;
  if (!readsU01 && !readsU2) return;
  ResultsFiles results(files, workDirectory, description.dofPerNode);
  ResultsFile* const u01 = readsU01 ? &results.displacementsAndVelocities : nullptr;
  ResultsFile* const u2 = readsU2 ? &results.accelerations : nullptr;
  const StepWindow window(parameters.tStart, parameters.tEnd, description.DT, parameters.stepFrequency);

  std::int64_t visitedSteps = std::numeric_limits<std::int64_t>::max();
  for (const ChosenNode& chosen : nodes) {
    for (ResultsFile* file : {u01, u2}) {
      if (file == nullptr) continue;
      // The last step whose record of the node the file holds; there is none before step 0.
      const std::int64_t lastStep =
          window.firstStep() < 0 ? window.firstStep() - 1 : file->lastStepOf(chosen.node, description.nodeCount);
      if (const auto missing = window.firstVisitedAfter(lastStep)) {
        file->failToRead(*missing, chosen.node, description.nodeCount);
      }
      visitedSteps = std::min(visitedSteps, window.visitedStepsUpTo(lastStep));
    }
  }
  if (nodes.empty()) return;
  const ExtractionPass pass(u01, u2, description.nodeCount, description.dofPerNode, window, visitedSteps,
                            std::size_t{8} << 20);
  pass.run(nodes, nullptr);
}

}  // namespace qtv
