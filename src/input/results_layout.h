#pragma once
// Where the records of the results files u01.unf and u2.unf lie: every size, count and offset
// of a results file is worked out here, so the pass, `qtv info` and the follower of a growing
// run cannot count a file's steps differently.
//
// A file is a plain sequence of fixed-length records, numbered from 1, without header or
// markers; record r occupies bytes (r-1)*L .. r*L-1. Every word is a little-endian IEEE-754
// 32-bit real. With n = dofPerNode:
//   u01.unf  L = 32*n bytes: words 1..n displacement, n+1..2n velocity, the rest unused;
//   u2.unf   L = 16*n bytes: words 1..n acceleration, the rest unused.
// The record of node k (1..nodeCount) at step s (0, 1, ...) is s*nodeCount + k in both files:
// a step is a block of nodeCount records, so the files are read front to back, step by step.
#include <cstdint>
#include <optional>

namespace qtv {

// Record lengths in bytes for dofPerNode degrees of freedom (a negative count counts as 0).
std::uint64_t displacementRecordLength(std::int32_t dofPerNode);  // u01.unf
std::uint64_t accelerationRecordLength(std::int32_t dofPerNode);  // u2.unf

class ResultsLayout {
 public:
  // A negative node count counts as 0.
  ResultsLayout(std::int32_t nodeCount, std::uint64_t recordLength);
  static ResultsLayout displacementsAndVelocities(std::int32_t nodeCount, std::int32_t dofPerNode) {
    return {nodeCount, displacementRecordLength(dofPerNode)};
  }
  static ResultsLayout accelerations(std::int32_t nodeCount, std::int32_t dofPerNode) {
    return {nodeCount, accelerationRecordLength(dofPerNode)};
  }

  std::int32_t nodeCount() const { return nodeCount_; }
  std::uint64_t recordLength() const { return recordLength_; }
  // The bytes of one step: nodeCount records.
  std::uint64_t stepBytes() const;
  // The first byte of the record of `node` (1..nodeCount) at `step` (>= 0) of a file that holds it.
  std::uint64_t recordOffset(std::int64_t step, std::int32_t node) const;
  // The bytes of the records of nodes first..last of one step.
  std::uint64_t nodeSpanBytes(std::int32_t first, std::int32_t last) const;

  // Whole records in a file of `size` bytes.
  std::uint64_t wholeRecords(std::uint64_t size) const;
  // Whole steps in a file of `size` bytes; a step of no bytes (no node, or no degree of
  // freedom) is held by any file: INT64_MAX.
  std::int64_t wholeSteps(std::uint64_t size) const;
  // The last step at which a file of `size` bytes holds the whole record of `node`; -1 when it
  // holds none (also for a node outside 1..nodeCount).
  std::int64_t lastStepOf(std::int32_t node, std::uint64_t size) const;
  // The number of the record of `node` at `step`, when it fits in 64 bits.
  std::optional<std::uint64_t> recordNumber(std::int64_t step, std::int32_t node) const;

 private:
  std::int32_t nodeCount_;
  std::uint64_t recordLength_;
};

}  // namespace qtv
