#pragma once
// `qtv extract --format csv`: one CSV file per selected node instead of the history files.
#include <string>

#include "history/node_history.h"
#include "history/run_parameters.h"
#include "input/analysis_description.h"
#include "platform/file_system.h"
#include "platform/platform.h"

namespace qtv {

// Writes one CSV file per selected node into csvDirectory, from one pass over the results
// files per group of nodes, with the console lines of a run: the node-count line, "Creating
// Files:", per node (with nodeLines) its line, its file's path and its working line, then
// " *QTV finished". A group's files are put in place together once all are complete; a failure
// leaves the files of the group being written as they were. Returns the files, lines and bytes
// written. Throws FatalError, and UsageError for the phase plane, whose CSV columns are those of
// displacement and velocity.
ExtractionSummary produceCsvFiles(FileSystem& files, const std::string& workDirectory, const std::string& csvDirectory,
                                  const AnalysisDescription& description, const RunParameters& parameters,
                                  Console& console, bool nodeLines = true);

}  // namespace qtv
