#pragma once
// Where the chosen nodes' records lie in one results file at the visited steps, and the reads
// that fetch them.
//
// The records of a step that lie at most `mergeGap` bytes apart are read as one piece, the
// bytes between them with it: one read costs more than a few more bytes of the same read. Pieces
// farther apart are read apart, so that a few nodes far apart in a large model cost their
// records' pages only. The same holds from a step's last piece to the next visited step's first:
// nodes that lie together in a small model make one stream, read front to back.
//
// A round takes a run of visited steps; its reads fill one buffer, front to back, where the
// record of the i-th chosen node at the round's step j lies at recordAt(j, i). Every read
// begins and ends at a chosen record: no byte past the last one needed is read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "input/results_layout.h"

namespace qtv {

// `bytes` bytes at `offset` of a file, into the round's buffer at `into`; the first step it
// serves is the round's step `step`.
struct ByteRead {
  std::uint64_t offset;
  std::uint64_t bytes;
  std::uint64_t into;
  std::int64_t step;
};

class RecordReads {
 public:
  // `nodes` in any order, repeated or not; `stride` is the bytes from one visited step to the
  // next.
  RecordReads(const ResultsLayout& layout, std::span<const std::int32_t> nodes, std::uint64_t stride,
              std::uint64_t mergeGap);

  // The buffer bytes of a round of `steps` steps.
  std::uint64_t bufferBytes(std::int64_t steps) const {
    return steps <= 0 ? 0 : firstStepBytes_ + static_cast<std::uint64_t>(steps - 1) * stepBytes_;
  }
  // The most steps a round of at most `bytes` buffer bytes takes; at least one.
  std::int64_t stepsWithin(std::uint64_t bytes) const;
  // Appends the reads of a round of `steps` steps whose first step begins at byte `firstStep`
  // of the file (the record of node 1), in the order of the file.
  void reads(std::uint64_t firstStep, std::int64_t steps, std::vector<ByteRead>& out) const;
  // Where the record of nodes[i] at the round's step j lies in its buffer.
  std::uint64_t recordAt(std::int64_t j, std::size_t i) const {
    return static_cast<std::uint64_t>(j) * stepBytes_ + recordAt_[i];
  }
  // How many reads a round of `steps` steps makes.
  std::size_t readCount(std::int64_t steps) const {
    const auto count = static_cast<std::size_t>(std::max<std::int64_t>(steps, 0));
    if (count == 0 || pieces_.empty()) return 0;
    return count * pieces_.size() - (acrossSteps_ ? count - 1 : 0);
  }
  // Every round is one read: the file is read front to back over the window.
  bool streamed() const { return acrossSteps_ && pieces_.size() == 1; }

 private:
  // The records of a step read as one: [begin, end) from the step's first byte, at `into` in
  // the buffer of the round's first step.
  struct Piece {
    std::uint64_t begin, end, into;
  };
  std::vector<Piece> pieces_;
  std::vector<std::uint64_t> recordAt_;  // of each node given, at the round's first step
  std::uint64_t stride_;
  bool acrossSteps_;              // a step's last piece and the next step's first are one read
  std::uint64_t firstStepBytes_;  // of the round's first step
  std::uint64_t stepBytes_;       // of each step after it
};

}  // namespace qtv
