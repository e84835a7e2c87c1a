#pragma once
// `qtv view`: the history viewer of a work directory in a window of its own.
#include <ostream>
#include <string>

#include "platform/file_system.h"

namespace qtv {

// Opens the viewer and returns when it is closed (status 0). Without a display it writes one
// line to `errors` that suggests `qtv plot` and returns 1. Throws UsageError for a folder that
// is not a work directory, FatalError for a description that cannot be read.
int runViewer(int& argc, char** argv, const std::string& workDirectory, FileSystem& files, std::ostream& errors);

}  // namespace qtv
