/*
 * Opens the two results files and reads byte ranges from them, turning open, read and
 * missing-record failures into a FatalError that names the file in escaped text. A ResultsFile
 * keeps its size from when it was opened, so its record count and last steps come from that size
 * through its ResultsLayout, and a later short read shows the file shrank. ResultsFiles opens
 * u01.unf before u2.unf, in member order.
 */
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

std::unique_ptr<ReadableFile> openForReading(FileReader& fileSystem, const std::string& path) {
  std::unique_ptr<ReadableFile> file;
  if (const FileError error = fileSystem.openForReading(path, file); error != 0) {
    throw FatalError(printableText(path) + ": cannot open: " + openErrorText(error), path);
  }
  return file;
}

}  // namespace

ResultsFile::ResultsFile(FileReader& fileSystem, std::string path, ResultsLayout layout)
    : ResultsFile(path, openForReading(fileSystem, path), layout) {}

// size_ is taken from file before file is moved into file_; the members are declared in this
// order, so their initializers run in it.
ResultsFile::ResultsFile(std::string path, std::unique_ptr<ReadableFile> file, ResultsLayout layout)
    : path_(std::move(path)), layout_(layout), size_(file->size()), file_(std::move(file)) {}

void ResultsFile::failToRead(std::int64_t step, std::int32_t node) const {
  const std::int32_t nodeCount = layout_.nodeCount();
  const std::string what =
      "record of node " + std::to_string(node) + " at step " + std::to_string(step);
  // A negative step or a node outside 1..nodeCount gets its own message with no record number, as
  // node 0 at step 1 with 4 nodes.
  if (step < 0 || node < 1 || node > nodeCount) {
    throw FatalError(printableText(path_) + ": there is no " + what + " (nodes 1 to " + std::to_string(nodeCount) +
                     ", steps from 0)",
                     path_);
  }
  // With no record number, as for step 2^62 whose record number overflows, the record part is left
  // out of the message.
  const std::optional<std::uint64_t> record = layout_.recordNumber(step, node);
  throw FatalError(printableText(path_) + ": the " + what + " lies beyond the end of the file (" +
                   (record ? "record " + std::to_string(*record) + ", " : "") + "file holds " +
                   std::to_string(recordCount()) + " records)",
                   path_);
}

void ResultsFile::read(std::uint64_t offset, std::span<char> out) const {
  std::size_t bytesRead = 0;
  if (const FileError error = file_->read(offset, out, bytesRead); error != 0) {
    throw FatalError(printableText(path_) + ": cannot read: " + fileErrorText(error), path_);
  }
  // A short read without an error means the file now ends early: 288 bytes at offset 96 of a file
  // cut to 200 bytes give 104 bytes, reported as byte 200.
  if (bytesRead < out.size()) {
    throw FatalError(printableText(path_) + ": the file ends at byte " + std::to_string(offset + bytesRead) +
                     " but held " + std::to_string(file_->size()) +
                     " bytes when it was opened: it was changed during the run",
                     path_);
  }
}

ResultsFiles::ResultsFiles(FileReader& fileSystem, const std::string& workDirectory, std::int32_t nodeCount,
                           std::int32_t dofPerNode)
    : displacementsAndVelocities(fileSystem, workDirectoryFile(workDirectory, "u01.unf"),
                                 ResultsLayout::displacementsAndVelocities(nodeCount, dofPerNode)),
      accelerations(fileSystem, workDirectoryFile(workDirectory, "u2.unf"),
                    ResultsLayout::accelerations(nodeCount, dofPerNode)) {}

}  // namespace qtv
