#pragma once
// The results files u01.unf and u2.unf.
//
// A file is a plain sequence of fixed-length records, numbered from 1, without header or
// markers; record r occupies bytes (r-1)*L .. r*L-1. Every word is a little-endian IEEE-754
// 32-bit real. With n = dofPerNode:
//   u01.unf  L = 32*n bytes: words 1..n displacement, n+1..2n velocity, the rest unused;
//   u2.unf   L = 16*n bytes: words 1..n acceleration, the rest unused.
// The record of node k (1..nodeCount) at step s (0, 1, ...) is s*nodeCount + k in both files:
// a step is a block of nodeCount records, so the files are read front to back, step by step.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/file_reader.h"

namespace qtv {

// Record lengths in bytes for dofPerNode degrees of freedom (a negative count counts as 0).
std::uint64_t displacementRecordLength(std::int32_t dofPerNode);  // u01.unf
std::uint64_t accelerationRecordLength(std::int32_t dofPerNode);  // u2.unf

// One results file, open for reading byte ranges. Which records it holds is known from its
// size when it was opened; sizes, record numbers and offsets are 64-bit.
class ResultsFile {
 public:
  // Opens an existing regular file; throws FatalError naming it when it cannot.
  ResultsFile(FileReader& fileSystem, std::string path, std::uint64_t recordLength);
  // A file already open.
  ResultsFile(std::string path, std::unique_ptr<ReadableFile> file, std::uint64_t recordLength);

  const std::string& path() const { return path_; }
  std::uint64_t recordLength() const { return recordLength_; }
  // Whole records the file held when it was opened.
  std::uint64_t recordCount() const { return recordCount_; }

  // The last step at which the file holds the record of `node`; -1 when it holds none (also
  // for a node outside 1..nodeCount).
  std::int64_t lastStepOf(std::int32_t node, std::int32_t nodeCount) const;
  // Throws the FatalError for the record of `node` at `step` that the file does not hold,
  // naming the file, the node, the step and the record.
  [[noreturn]] void failToRead(std::int64_t step, std::int32_t node, std::int32_t nodeCount) const;

  // Reads out.size() bytes at `offset`. Throws FatalError naming the file when the read fails
  // or the file ends before (it shrank after it was opened).
  void read(std::uint64_t offset, std::span<char> out);
  // [offset, offset + length) will be read front to back next. Only a hint.
  void adviseSequential(std::uint64_t offset, std::uint64_t length) {
    file_->adviseSequential(offset, length);
  }

 private:
  std::string path_;
  std::uint64_t recordLength_;
  std::uint64_t recordCount_ = 0;
  std::unique_ptr<ReadableFile> file_;
};

// Both results files of a run, opened u01.unf first.
struct ResultsFiles {
  ResultsFiles(FileReader& fileSystem, const std::string& workDirectory, std::int32_t dofPerNode);
  ResultsFile displacementsAndVelocities;  // u01.unf
  ResultsFile accelerations;               // u2.unf
};

}  // namespace qtv
