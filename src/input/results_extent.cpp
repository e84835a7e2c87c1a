#include "input/results_extent.h"

#include <algorithm>
#include <cerrno>
#include <memory>

#include "input/results_files.h"
#include "input/work_directory.h"

namespace qtv {

namespace {

ResultsFileExtent measure(FileReader& files, const std::string& workDirectory, std::string name, std::uint64_t recordLength,
                          const AnalysisDescription& description) {
  ResultsFileExtent extent;
  extent.name = std::move(name);
  extent.stepsExpected = std::max<std::int64_t>(description.stepCount, 0);
  extent.stepBytes = recordLength * static_cast<std::uint64_t>(std::max<std::int32_t>(description.nodeCount, 0));
  std::unique_ptr<ReadableFile> file;
  if (const FileError error = files.openForReading(workDirectoryFile(workDirectory, extent.name), file)) {
    extent.problem = error == ENOENT ? "missing" : openErrorText(error);
    return extent;
  }
  extent.size = file->size();
  extent.present = true;
  // A step of no bytes (no node or no degree of freedom) is held by any file.
  extent.stepsHeld = extent.stepBytes == 0 ? extent.stepsExpected
                                           : static_cast<std::int64_t>(extent.size / extent.stepBytes);
  return extent;
}

}  // namespace

std::string ResultsFileExtent::summary() const {
  if (!present) return name + " " + problem;
  return name + " holds " + std::to_string(stepsHeld) + " of " + std::to_string(stepsExpected) + " steps";
}

std::vector<ResultsFileExtent> measureResultsFiles(FileReader& files, const std::string& workDirectory,
                                                   const AnalysisDescription& description) {
  return {measure(files, workDirectory, "u01.unf", displacementRecordLength(description.dofPerNode), description),
          measure(files, workDirectory, "u2.unf", accelerationRecordLength(description.dofPerNode), description)};
}

}  // namespace qtv
