/*
 * Turns a node count and a record length into byte sizes, offsets, and counts of whole records and
 * steps in a file of a given size. The two free functions give each file's record length from
 * dofPerNode. The class keeps nodeCount and that length, and every count is derived from stepBytes
 * or wholeRecords. A zero length or a zero node count therefore yields 0 records, or INT64_MAX
 * steps, rather than a division by zero.
 */
#include "input/results_layout.h"

#include <algorithm>
#include <limits>

namespace qtv {

namespace {

// A negative count from the analysis description counts as 0.
std::uint64_t wordsPerQuantity(std::int32_t dofPerNode) {
  return dofPerNode > 0 ? static_cast<std::uint64_t>(dofPerNode) : 0;
}

}  // namespace

std::uint64_t displacementRecordLength(std::int32_t dofPerNode) { return 32 * wordsPerQuantity(dofPerNode); }
std::uint64_t accelerationRecordLength(std::int32_t dofPerNode) { return 16 * wordsPerQuantity(dofPerNode); }

ResultsLayout::ResultsLayout(std::int32_t nodeCount, std::uint64_t recordLength)
    : nodeCount_(std::max(nodeCount, 0)), recordLength_(recordLength) {}

std::uint64_t ResultsLayout::stepBytes() const { return static_cast<std::uint64_t>(nodeCount_) * recordLength_; }

std::uint64_t ResultsLayout::recordOffset(std::int64_t step, std::int32_t node) const {
  // The record s*nodeCount + k starts at byte (record-1)*L; e.g. nodeCount 4, L 96, step 2, node 3
  // gives 2*384 + 2*96 = 960.
  return static_cast<std::uint64_t>(step) * stepBytes() + static_cast<std::uint64_t>(node - 1) * recordLength_;
}

std::uint64_t ResultsLayout::nodeSpanBytes(std::int32_t first, std::int32_t last) const {
  // When last is first - 1 the count is 0, so the span is 0 bytes.
  return static_cast<std::uint64_t>(last - first + 1) * recordLength_;
}

std::uint64_t ResultsLayout::wholeRecords(std::uint64_t size) const {
  return recordLength_ == 0 ? 0 : size / recordLength_;
}

std::int64_t ResultsLayout::wholeSteps(std::uint64_t size) const {
  const std::uint64_t bytes = stepBytes();
  // With a step of no bytes, every size holds endlessly many steps; the largest int64 says so
  // without dividing by zero.
  if (bytes == 0) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(size / bytes);
}

std::int64_t ResultsLayout::lastStepOf(std::int32_t node, std::uint64_t size) const {
  const std::uint64_t records = wholeRecords(size);
  const auto k = static_cast<std::uint64_t>(node);
  // Passing this check ensures nodeCount_ is at least 1 for the division below; e.g. nodeCount 4
  // with 9 records gives (9-1)/4 = 2 for node 1 and (9-4)/4 = 1 for node 4.
  if (node < 1 || node > nodeCount_ || records < k) return -1;
  // Record s * nodeCount + k <= records, without a product that could overflow.
  return static_cast<std::int64_t>((records - k) / static_cast<std::uint64_t>(nodeCount_));
}

std::optional<std::uint64_t> ResultsLayout::recordNumber(std::int64_t step, std::int32_t node) const {
  std::uint64_t product = 0, record = 0;
  // A product or sum past 64 bits gives nullopt, as does a negative step or a node below 1.
  if (step < 0 || node < 1 ||
      __builtin_mul_overflow(static_cast<std::uint64_t>(step), static_cast<std::uint64_t>(nodeCount_), &product) ||
      __builtin_add_overflow(product, static_cast<std::uint64_t>(node), &record)) {
    return std::nullopt;
  }
  return record;
}

}  // namespace qtv
