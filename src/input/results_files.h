#pragma once
// The results files u01.unf and u2.unf, open for reading (their layout: results_layout.h).
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "input/results_layout.h"
#include "platform/file_reader.h"

namespace qtv {

// One results file, open for reading byte ranges. Which records it holds is known from its
// size when it was opened; sizes, record numbers and offsets are 64-bit.
class ResultsFile {
 public:
  // Opens an existing regular file; throws FatalError naming it when it cannot.
  ResultsFile(FileReader& fileSystem, std::string path, ResultsLayout layout);
  // A file already open.
  ResultsFile(std::string path, std::unique_ptr<ReadableFile> file, ResultsLayout layout);

  const std::string& path() const { return path_; }
  const ResultsLayout& layout() const { return layout_; }
  // Whole records the file held when it was opened.
  std::uint64_t recordCount() const { return layout_.wholeRecords(size_); }

  // The last step at which the file holds the record of `node`; -1 when it holds none (also
  // for a node outside 1..nodeCount).
  std::int64_t lastStepOf(std::int32_t node) const { return layout_.lastStepOf(node, size_); }
  // Throws the FatalError for the record of `node` at `step` that the file does not hold,
  // naming the file, the node, the step and the record.
  [[noreturn]] void failToRead(std::int64_t step, std::int32_t node) const;

  // Reads out.size() bytes at `offset`. Throws FatalError naming the file when the read fails
  // or the file ends before (it shrank after it was opened). May be called from several
  // threads at once.
  void read(std::uint64_t offset, std::span<char> out) const;
  // How the file will be read from now on. Only a hint.
  void advise(FileAccess access) { file_->advise(access); }

 private:
  std::string path_;
  ResultsLayout layout_;
  std::uint64_t size_;  // when it was opened
  std::unique_ptr<ReadableFile> file_;
};

// Both results files of a run, opened u01.unf first.
struct ResultsFiles {
  ResultsFiles(FileReader& fileSystem, const std::string& workDirectory, std::int32_t nodeCount,
               std::int32_t dofPerNode);
  ResultsFile displacementsAndVelocities;  // u01.unf
  ResultsFile accelerations;               // u2.unf
};

}  // namespace qtv
