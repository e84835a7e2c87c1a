#include "input/results_files.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <utility>

#include "input/work_directory.h"
#include "platform/program_end.h"
#include "text/printable_text.h"

namespace qtv {

// The words are little-endian floats copied as they lie; a big-endian machine would have to
// swap them.
static_assert(std::endian::native == std::endian::little);

namespace {

// A negative count from the analysis description counts as 0.
std::uint64_t wordsPerQuantity(std::int32_t dofPerNode) {
  return dofPerNode > 0 ? static_cast<std::uint64_t>(dofPerNode) : 0;
}

}  // namespace

std::uint64_t displacementRecordLength(std::int32_t dofPerNode) { return 32 * wordsPerQuantity(dofPerNode); }
std::uint64_t accelerationRecordLength(std::int32_t dofPerNode) { return 16 * wordsPerQuantity(dofPerNode); }

ResultsFile::ResultsFile(FileSystem& files, std::string path, std::uint64_t recordLength)
    : path_(std::move(path)), recordLength_(recordLength) {
  if (const FileError error = files.openForReading(path_, file_)) {
    throw FatalError(printableText(path_) + ": cannot open: " + openErrorText(error));
  }
  size_ = file_->size();
  recordCount_ = recordLength_ == 0 ? 0 : size_ / recordLength_;
}

void ResultsFile::readRecord(std::int64_t step, std::int32_t node, std::int32_t nodeCount,
                             float* out, std::int32_t count) const {
  const auto k = static_cast<std::uint64_t>(node);
  const auto n = static_cast<std::uint64_t>(nodeCount);
  const auto s = static_cast<std::uint64_t>(step);
  // Record s * n + k must be one of 1..recordCount_; compared without forming a product that
  // could overflow.
  if (step < 0 || node < 1 || node > nodeCount || recordCount_ < k || s > (recordCount_ - k) / n) {
    failToRead(step, node, nodeCount);
  }
  const std::span<char> bytes(reinterpret_cast<char*>(out), static_cast<std::size_t>(count) * sizeof(float));
  std::size_t bytesRead = 0;
  const FileError error = file_->read((s * n + k - 1) * recordLength_, bytes, bytesRead);
  if (error != 0 || bytesRead < bytes.size()) {
    throw FatalError(printableText(path_) + ": cannot read the record of node " + std::to_string(node) +
                     " at step " + std::to_string(step) + ": " +
                     (error != 0 ? std::strerror(error) : "the file is shorter than when it was opened"));
  }
}

void ResultsFile::failToRead(std::int64_t step, std::int32_t node, std::int32_t nodeCount) const {
  const std::string what =
      "record of node " + std::to_string(node) + " at step " + std::to_string(step);
  if (step < 0 || node < 1 || node > nodeCount) {
    throw FatalError(printableText(path_) + ": there is no " + what + " (nodes 1 to " + std::to_string(nodeCount) +
                     ", steps from 0)");
  }
  const auto s = static_cast<std::uint64_t>(step);
  std::uint64_t product = 0, record = 0;
  const bool representable =
      !__builtin_mul_overflow(s, static_cast<std::uint64_t>(nodeCount), &product) &&
      !__builtin_add_overflow(product, static_cast<std::uint64_t>(node), &record);
  throw FatalError(printableText(path_) + ": the " + what + " lies beyond the end of the file (" +
                   (representable ? "record " + std::to_string(record) + ", " : "") +
                   "file holds " + std::to_string(recordCount_) + " records)");
}

ResultsFiles::ResultsFiles(FileSystem& files, const std::string& workDirectory, std::int32_t dofPerNode)
    : displacementsAndVelocities(files, workDirectoryFile(workDirectory, "u01.unf"), displacementRecordLength(dofPerNode)),
      accelerations(files, workDirectoryFile(workDirectory, "u2.unf"), accelerationRecordLength(dofPerNode)) {
}

}  // namespace qtv
