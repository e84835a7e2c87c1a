/*
 * Fills a caller-owned row-major array: openNode gives each node a sink at its own column offset,
 * and each step the pass feeds it fills that node's next row.
 */
#include "python/history_columns.h"

#include <stdexcept>

namespace qtv {

HistoryColumns::HistoryColumns(const ExtractionPlan& plan, float* values, std::int64_t rows)
    : columns_(plan.valueColumns()), values_(values), rows_(rows), rowLength_(plan.nodes.size() * columns_.size()) {}

NodeOutput& HistoryColumns::openNode(std::int32_t, FileLines lines) {
  if (lines.total != rows_) throw std::logic_error("the pass visits another count of steps than the array holds");
  // The new sink starts after the columns of the nodes opened before it; with 2 value columns, the
  // third node writes from column 4.
  return nodes_.emplace_back(columns_, values_ + nodes_.size() * columns_.size(), rowLength_);
}

void HistoryColumns::NodeColumns::takeStep(const NodeStep& step) {
  float* row = first_ + row_++ * rowLength_;
  for (std::size_t c = 0; c < columns_.size(); ++c) row[c] = step.value(columns_[c].quantity, columns_[c].direction);
}

}  // namespace qtv
