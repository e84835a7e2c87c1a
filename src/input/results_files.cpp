#include "input/results_files.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <utility>

#include "input/work_directory.h"
#include "platform/program_end.h"
#include "text/printable_text.h"

namespace qtv {

// The words are little-endian floats used as they lie; a big-endian machine would have to
// swap them.
static_assert(std::endian::native == std::endian::little);

namespace {

// A negative count from the analysis description counts as 0.
std::uint64_t wordsPerQuantity(std::int32_t dofPerNode) {
  return dofPerNode > 0 ? static_cast<std::uint64_t>(dofPerNode) : 0;
}

std::unique_ptr<ReadableFile> openForReading(FileReader& fileSystem, const std::string& path) {
  std::unique_ptr<ReadableFile> file;
  if (const FileError error = fileSystem.openForReading(path, file); error != 0) {
    throw FatalError(printableText(path) + ": cannot open: " + openErrorText(error));
  }
  return file;
}

}  // namespace

std::uint64_t displacementRecordLength(std::int32_t dofPerNode) { return 32 * wordsPerQuantity(dofPerNode); }
std::uint64_t accelerationRecordLength(std::int32_t dofPerNode) { return 16 * wordsPerQuantity(dofPerNode); }

ResultsFile::ResultsFile(FileReader& fileSystem, std::string path, std::uint64_t recordLength)
    : ResultsFile(path, openForReading(fileSystem, path), recordLength) {}

ResultsFile::ResultsFile(std::string path, std::unique_ptr<ReadableFile> file, std::uint64_t recordLength)
    : path_(std::move(path)),
      recordLength_(recordLength),
      recordCount_(recordLength == 0 ? 0 : file->size() / recordLength),
      file_(std::move(file)) {}

std::int64_t ResultsFile::lastStepOf(std::int32_t node, std::int32_t nodeCount) const {
  const auto k = static_cast<std::uint64_t>(node);
  if (node < 1 || node > nodeCount || recordCount_ < k) return -1;
  // Record s * nodeCount + k <= recordCount_, without a product that could overflow.
  return static_cast<std::int64_t>((recordCount_ - k) / static_cast<std::uint64_t>(nodeCount));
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

void ResultsFile::read(std::uint64_t offset, std::span<char> out) {
  std::size_t bytesRead = 0;
  if (const FileError error = file_->read(offset, out, bytesRead); error != 0) {
    throw FatalError(printableText(path_) + ": cannot read: " + fileErrorText(error));
  }
  if (bytesRead < out.size()) {
    throw FatalError(printableText(path_) + ": the file ends at byte " + std::to_string(offset + bytesRead) +
                     " but held " + std::to_string(file_->size()) +
                     " bytes when it was opened: it was changed during the run");
  }
}

ResultsFiles::ResultsFiles(FileReader& fileSystem, const std::string& workDirectory,
                           std::int32_t dofPerNode)
    : displacementsAndVelocities(fileSystem, workDirectoryFile(workDirectory, "u01.unf"),
                                 displacementRecordLength(dofPerNode)),
      accelerations(fileSystem, workDirectoryFile(workDirectory, "u2.unf"), accelerationRecordLength(dofPerNode)) {}

}  // namespace qtv
