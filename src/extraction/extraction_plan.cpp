/*
 * Turns the analysis description and the run's choices into the plan, clamping the counts so that
 * later loops stay in range. The constructor fills the quantities and the directions once, and
 * wants, valueColumns, readsU01 and readsU2 only read them.
 */
#include "extraction/extraction_plan.h"

#include <algorithm>

namespace qtv {

// The nodes are the first selectedCount entries of the selection, with the count clamped to the
// vector's size: a count of 5 with 3 nodes keeps 3, and a negative count keeps none.
ExtractionPlan::ExtractionPlan(const AnalysisDescription& description, const RunParameters& parameters)
    : nodeCount(description.nodeCount),
      dofPerNode(std::clamp(description.dofPerNode, 0, kMaxDofPerNode)),
      window(parameters.tStart, parameters.tEnd, description.DT, parameters.stepFrequency),
      nodes(parameters.selectedNodes.begin(),
            parameters.selectedNodes.begin() + std::clamp<std::ptrdiff_t>(
                                                   parameters.selectedCount, 0,
                                                   static_cast<std::ptrdiff_t>(parameters.selectedNodes.size()))) {
  // The order of this table is the order of quantities, whatever order the flags are set in.
  const std::pair<bool, Quantity> chosen[] = {{parameters.wantDisplacement, Quantity::Displacement},
                                              {parameters.wantVelocity, Quantity::Velocity},
                                              {parameters.wantPhasePlane, Quantity::PhasePlane},
                                              {parameters.wantAcceleration, Quantity::Acceleration}};
  for (const auto& [wanted, quantity] : chosen) {
    if (wanted) quantities.push_back(quantity);
  }
  // Only directions below the clamped dofPerNode are kept, so with dofPerNode 2 a wanted z is
  // dropped.
  for (std::size_t d = 0; d < static_cast<std::size_t>(dofPerNode); ++d) {
    if (parameters.wantDirection[d]) directions.push_back(d);
  }
}

bool ExtractionPlan::wants(Quantity quantity) const {
  return std::find(quantities.begin(), quantities.end(), quantity) != quantities.end();
}

std::vector<ValueColumn> ExtractionPlan::valueColumns() const {
  std::vector<ValueColumn> columns;
  // Phase plane is skipped, and acceleration follows velocity here even though phase plane sits
  // between them in quantities.
  for (const Quantity quantity : {Quantity::Displacement, Quantity::Velocity, Quantity::Acceleration}) {
    if (!wants(quantity)) continue;
    for (const std::size_t d : directions) columns.push_back({quantity, d});
  }
  return columns;
}

bool ExtractionPlan::readsU01() const {
  return wants(Quantity::Displacement) || wants(Quantity::Velocity) || wants(Quantity::PhasePlane);
}

bool ExtractionPlan::readsU2() const { return wants(Quantity::Acceleration); }

}  // namespace qtv
