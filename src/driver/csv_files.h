#pragma once
// `qtv extract --format csv`: one CSV file per selected node instead of the history files.
#include <string>

#include "history/run_parameters.h"
#include "input/analysis_description.h"
#include "platform/file_system.h"
#include "platform/platform.h"

namespace qtv {

// The files go into csvDirectory. The node-count line, "Creating Files:", per node its line, its file's path and its working
// line, " *QTV finished"; the files from one pass over the results files per group of nodes.
// A failure leaves the files of the group being written as they were. Throws FatalError, and
// UsageError for the phase plane, whose CSV columns are those of displacement and velocity.
void produceCsvFiles(FileSystem& files, const std::string& workDirectory, const std::string& csvDirectory,
                     const AnalysisDescription& description, const RunParameters& parameters, Console& console);

}  // namespace qtv
