/*
 * Measures u01.unf and u2.unf of a work directory in whole steps of their layouts, so the steps
 * each file holds can be set against the steps a run reads. measureResultsFiles builds each file's
 * layout from the description's node count and degrees of freedom, and measure opens the file only
 * to take its size. An open failure becomes problem text in the extent, not an exception.
 */
#include "input/results_extent.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <utility>

#include "platform/file_reader.h"
#include "input/results_layout.h"
#include "input/work_directory.h"

namespace qtv {

namespace {

ResultsFileExtent measure(FileReader& files, const std::string& workDirectory, std::string name,
                          const ResultsLayout& layout, std::int64_t stepsRead) {
  ResultsFileExtent extent;
  extent.name = std::move(name);
  // A negative stepsRead counts as 0 steps, so -4 gives "holds 0 of 0 steps".
  extent.stepsExpected = std::max<std::int64_t>(stepsRead, 0);
  extent.stepBytes = layout.stepBytes();
  std::unique_ptr<ReadableFile> file;
  if (const FileError error = files.openForReading(workDirectoryFile(workDirectory, extent.name), file)) {
    // ENOENT reads as plain "missing"; any other open failure uses openErrorText, as "not a
    // regular file" for a directory.
    extent.problem = error == ENOENT ? "missing" : openErrorText(error);
    return extent;
  }
  extent.size = file->size();
  extent.present = true;
  // A step of no bytes (no node or no degree of freedom) is held by any file.
  extent.stepsHeld = extent.stepBytes == 0 ? extent.stepsExpected : layout.wholeSteps(extent.size);
  return extent;
}

}  // namespace

std::string ResultsFileExtent::summary() const {
  if (!present) return name + " " + problem;
  return name + " holds " + std::to_string(stepsHeld) + " of " + std::to_string(stepsExpected) + " steps";
}

std::vector<ResultsFileExtent> measureResultsFiles(FileReader& files, const std::string& workDirectory,
                                                   const AnalysisDescription& description, std::int64_t stepsRead) {
  const auto [nodes, dof] = std::pair{description.nodeCount, description.dofPerNode};
  return {measure(files, workDirectory, "u01.unf", ResultsLayout::displacementsAndVelocities(nodes, dof), stepsRead),
          measure(files, workDirectory, "u2.unf", ResultsLayout::accelerations(nodes, dof), stepsRead)};
}

}  // namespace qtv
