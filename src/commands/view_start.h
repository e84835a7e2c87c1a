#pragma once
// What `qtv view` opens on: its own first choice, or the one the options `qtv plot` takes make.
#include <optional>
#include <ostream>

#include "commands/extract_command.h"
#include "extraction/run_parameters.h"
#include "input/analysis_description.h"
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

}  // namespace qtv
