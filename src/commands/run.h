#pragma once
// The run sequence: work directory, analysis description, dialog, history files.
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "outputs/node_history.h"
#include "extraction/run_parameters.h"
#include "input/analysis_description.h"
#include "dialog/run_platform.h"
#include "platform/platform.h"

namespace qtv {

// The interactive run from the choice of the work directory to the wait for a key, within
// `budget`. Returns the exit status; a fatal error is written to `errors` as one line (status 1),
// then given without its line end to `showFailure` when there is one: a box, for a user who may
// see no console.
int runInteractive(Platform& platform, std::ostream& errors,
                   const std::function<void(std::string_view)>& showFailure = {}, const ExtractionBudget& budget = {});

// How the history files of a run are produced; the interactive run takes the defaults.
struct ProductionSettings {
  std::string historyDirectory;  // where the history files go; empty: the work directory
  bool nodeLines = true;         // the per-node and per-file console lines
  ExtractionBudget budget = {};
  PassProgress* progress = nullptr;
  FileFormat format = FileFormat::History;
};

// Reads the analysis description and creates the run parameters' node table for it. The node
// count is checked against the results files unless they may still be growing from nothing
// (a run being followed).
AnalysisDescription readDescriptionForRun(FileSystem& files, const std::string& workDirectory,
                                          RunParameters& parameters, bool resultsGrowing = false);

// The production stage: the node-count line, "Creating Files:", every selected node's files
// (history files or CSV files), " *QTV finished". Returns what was written; throws FatalError.
ExtractionSummary produceHistoryFiles(FileSystem& files, const std::string& workDirectory,
                                      const AnalysisDescription& description, const RunParameters& parameters,
                                      Console& console, const ProductionSettings& settings = {});

}  // namespace qtv
