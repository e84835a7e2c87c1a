#include "history/sink_pass.h"

#include <algorithm>
#include <array>

#include "history/step_window.h"
#include "input/results_files.h"

namespace qtv {

void feedNodeSinks(const std::string& workDirectory, const AnalysisDescription& description,
                   const RunParameters& parameters, std::span<const NodeAndSink> nodes) {
  const bool readsU01 = parameters.wantDisplacement || parameters.wantVelocity || parameters.wantPhasePlane;
  const bool readsU2 = parameters.wantAcceleration;
  if (!readsU01 && !readsU2) return;
  const std::int32_t n = std::clamp(description.dofPerNode, 0, 3);
  ResultsFiles results(workDirectory, description.dofPerNode);
  const StepWindow window(parameters.tStart, parameters.tEnd, description.DT, parameters.stepFrequency);
  std::array<float, 6> u01{};
  std::array<float, 3> u2{};
  for (auto step = window.firstVisitedAfter(window.firstStep() - 1); step; step = window.firstVisitedAfter(*step)) {
    for (const auto& [node, sink] : nodes) {
      if (readsU01) results.displacementsAndVelocities.readRecord(*step, node, description.nodeCount, u01.data(), 2 * n);
      if (readsU2) results.accelerations.readRecord(*step, node, description.nodeCount, u2.data(), n);
      sink->takeStep({node, *step, window.stepTime(*step),
                      std::span<const float>(u01.data(), readsU01 ? 2 * static_cast<std::size_t>(n) : 0),
                      std::span<const float>(u2.data(), readsU2 ? static_cast<std::size_t>(n) : 0)});
    }
  }
}

}  // namespace qtv
