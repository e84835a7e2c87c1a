/*
 * Merges the chosen records of one step into pieces and fixes each record's buffer place; reads()
 * repeats the pieces at every step of a round, across steps too where the gap is small.
 */
#include "extraction/record_reads.h"

#include <algorithm>

namespace qtv {

RecordReads::RecordReads(const ResultsLayout& layout, std::span<const std::int32_t> nodes, std::uint64_t stride,
                         std::uint64_t mergeGap)
    : stride_(stride) {
  std::vector<std::int32_t> sorted(nodes.begin(), nodes.end());
  // Sorted and unique, each record can only join the piece just before it; repeated nodes share
  // one place.
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  const std::uint64_t record = layout.recordLength();
  std::vector<std::size_t> pieceOf;  // of each sorted node
  std::uint64_t into = 0;
  for (const std::int32_t node : sorted) {
    const std::uint64_t begin = layout.recordOffset(0, node);
    // E.g. 24-byte records at 0 and 40 with mergeGap 16: gap 16, so one piece [0, 64) and into 64.
    if (!pieces_.empty() && begin - pieces_.back().end <= mergeGap) {
      into += begin - pieces_.back().end + record;
      pieces_.back().end = begin + record;
    } else {
      pieces_.push_back({begin, begin + record, into});
      into += record;
    }
    pieceOf.push_back(pieces_.size() - 1);
  }
  for (const std::int32_t node : nodes) {
    // Every given node is in sorted, so lower_bound lands on it.
    const auto at = static_cast<std::size_t>(std::lower_bound(sorted.begin(), sorted.end(), node) - sorted.begin());
    const Piece& piece = pieces_[pieceOf[at]];
    recordAt_.push_back(piece.into + layout.recordOffset(0, node) - piece.begin);
  }
  firstStepBytes_ = into;
  const std::uint64_t span = pieces_.empty() ? 0 : pieces_.back().end - pieces_.front().begin;
  // Bytes from the last piece's end to the next step's first piece.
  const std::uint64_t gapAcross = stride > span ? stride - span : 0;
  acrossSteps_ = gapAcross <= mergeGap;
  stepBytes_ = firstStepBytes_ + (acrossSteps_ ? gapAcross : 0);
}

std::int64_t RecordReads::stepsWithin(std::uint64_t bytes) const {
  // E.g. firstStepBytes 64, stepBytes 100, 300 bytes: 236 / 100 + 1 = 3 steps.
  if (bytes <= firstStepBytes_ || stepBytes_ == 0) return 1;
  return static_cast<std::int64_t>((bytes - firstStepBytes_) / stepBytes_) + 1;
}

void RecordReads::reads(std::uint64_t firstStep, std::int64_t steps, std::vector<ByteRead>& out) const {
  const std::size_t first = out.size();
  for (std::int64_t j = 0; j < steps; ++j) {
    const std::uint64_t step = firstStep + static_cast<std::uint64_t>(j) * stride_;
    for (std::size_t p = 0; p < pieces_.size(); ++p) {
      const Piece& piece = pieces_[p];
      // Extends the previous read over the gap to this step's first piece.
      if (p == 0 && j > 0 && acrossSteps_ && out.size() > first) {
        out.back().bytes = step + piece.end - out.back().offset;
      } else {
        out.push_back({step + piece.begin, piece.end - piece.begin,
                       static_cast<std::uint64_t>(j) * stepBytes_ + piece.into, j});
      }
    }
  }
}

}  // namespace qtv
