#pragma once
// The histories of a pass as the columns of one array of steps x histories, row-major: each
// chosen node's values (displacement, velocity, acceleration in the chosen directions, as the
// plan's value columns) side by side, the nodes in the order of the plan. The sinks write the
// words straight into the array, bit for bit.
#include <cstddef>
#include <cstdint>
#include <deque>

#include "extraction/extraction_plan.h"
#include "extraction/run_pass.h"

namespace qtv {

class HistoryColumns final : public PassOutput {
 public:
  // `values` holds `rows` rows of plan.nodes.size() * plan.valueColumns().size() floats, and
  // outlives the pass.
  HistoryColumns(const ExtractionPlan& plan, float* values, std::int64_t rows);

  std::size_t filesPerNode() const override { return 0; }
  // Throws std::logic_error when the pass would feed the node another count of steps than the
  // array has rows: it would write outside the array.
  NodeOutput& openNode(std::int32_t node, FileLines lines) override;

 private:
  class NodeColumns final : public NodeOutput {
   public:
    NodeColumns(const std::vector<ValueColumn>& columns, float* first, std::size_t rowLength)
        : columns_(columns), first_(first), rowLength_(rowLength) {}
    void takeStep(const NodeStep& step) override;

   private:
    const std::vector<ValueColumn>& columns_;
    float* first_;  // the node's first column in the first row
    std::size_t rowLength_;
    std::size_t row_ = 0;  // of the next step
  };

  std::vector<ValueColumn> columns_;
  float* values_;
  std::int64_t rows_;
  std::size_t rowLength_;
  std::deque<NodeColumns> nodes_;  // a deque: the sinks stay where they are while more are added
};

}  // namespace qtv
