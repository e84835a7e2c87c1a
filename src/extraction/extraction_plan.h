#pragma once
// What one run extracts, made once from the analysis description and the validated choices:
// the steps of the time window, the chosen nodes in the order of the selection, and for every
// node the same chosen quantities and directions. Every output of the pass takes its histories
// from here.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "extraction/quantity.h"
#include "extraction/run_parameters.h"
#include "extraction/step_window.h"
#include "input/analysis_description.h"

namespace qtv {

// One value of a visited step: a quantity that has values of its own (displacement, velocity,
// acceleration) in a direction (0, 1, 2 = x, y, z).
struct ValueColumn {
  Quantity quantity;
  std::size_t direction;
};

struct ExtractionPlan {
  // Expects what the validation guarantees: DT > 0, stepFrequency >= 1.
  ExtractionPlan(const AnalysisDescription& description, const RunParameters& parameters);

  std::int32_t nodeCount;   // of the model: the records of a step
  std::int32_t dofPerNode;  // 0 to 3: the words of a quantity in a record
  StepWindow window;
  std::vector<std::int32_t> nodes;
  // The chosen quantities in the order displacement, velocity, phase plane, acceleration.
  std::vector<Quantity> quantities;
  // The chosen directions (0, 1, 2 = x, y, z) below dofPerNode, ascending.
  std::vector<std::size_t> directions;

  bool wants(Quantity quantity) const;
  // u01.unf is read for displacement, velocity or the phase plane, u2.unf for acceleration.
  bool readsU01() const;
  bool readsU2() const;
  // The values of one node at a step in the order of a CSV row: displacement, velocity,
  // acceleration, each in the chosen directions; the phase plane has none of its own.
  std::vector<ValueColumn> valueColumns() const;
  // History files of one node: one per chosen quantity and direction.
  std::size_t historiesPerNode() const { return quantities.size() * directions.size(); }
};

}  // namespace qtv
