#pragma once
// `qtv view`: the history viewer of a work directory in a window of its own.
#include <optional>
#include <ostream>
#include <string>

#include "extraction/run_parameters.h"
#include "input/analysis_description.h"
#include "platform/file_system.h"
#include "view/followed_figure.h"

namespace qtv {

// Opens the viewer on `choice` (on its own first choice without one) and returns when it is
// closed (status 0); with `follow`, following the run as the solver writes it. Without a
// display it writes one line to `errors` that suggests `qtv plot` and returns 1.
int runViewer(int& argc, char** argv, const std::string& workDirectory, AnalysisDescription description,
              const std::optional<RunParameters>& choice, FileSystem& files, std::ostream& errors,
              const FollowSource* follow = nullptr);

}  // namespace qtv
