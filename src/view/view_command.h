#pragma once
// `qtv view`: the history viewer of a work directory in a window of its own, opened on its own
// first choice or on one given by the options `qtv plot` takes.
#include <optional>
#include <ostream>
#include <string>

#include "driver/extract_command.h"
#include "history/run_parameters.h"
#include "input/analysis_description.h"
#include "platform/file_system.h"
#include "platform/platform.h"

namespace qtv {

struct ViewStart {
  AnalysisDescription description;
  // None when no selection option is given: the viewer opens on its own first choice.
  std::optional<RunParameters> choice;
};

// The description of selection.workDirectory and the choice its options make, as `qtv plot`
// chooses (chooseRunParameters, whose notices go to `notices`); without --nodes, the first
// node the list offers. Throws UsageError for a folder that is not a work directory or a
// choice `qtv plot` refuses, FatalError for a description that cannot be read.
ViewStart viewStart(const ExtractOptions& selection, Console& notices, FileSystem& files, std::ostream& errors);

// Opens the viewer on `start` and returns when it is closed (status 0). Without a display it
// writes one line to `errors` that suggests `qtv plot` and returns 1.
int runViewer(int& argc, char** argv, const std::string& workDirectory, ViewStart start, FileSystem& files,
              std::ostream& errors);

}  // namespace qtv
