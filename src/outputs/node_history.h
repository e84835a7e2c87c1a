#pragma once
// The files of all selected nodes, history files or CSV files, from the run's one pass.
#include <cstddef>
#include <cstdint>
#include <string>

#include "extraction/run_pass.h"
#include "extraction/run_parameters.h"
#include "input/analysis_description.h"
#include "input/results_files.h"
#include "platform/file_system.h"
#include "platform/platform.h"

namespace qtv {

enum class FileFormat {
  History,  // the .dep/.vit/.faz/.acc files of every node, quantity and direction
  Csv,      // one <node>.csv per node
};

// What the extraction of every node of a run shares.
struct ExtractionContext {
  const std::string& historyDirectory;  // where the files are written
  const AnalysisDescription& description;
  const RunParameters& parameters;
  ResultsFiles& results;
  Console& console;
  bool romanian;
  FileSystem& files;      // where the files are written
  bool nodeLines = true;  // the per-node and per-file console lines
  ExtractionBudget budget = {};
  PassProgress* progress = nullptr;
  FileFormat format = FileFormat::History;
};

// Writes the files and the console lines of every selected node through runPass (see there
// for the order, the groups and a missing record). Any error throws FatalError; no old file is
// lost and no temporary file stays.
ExtractionSummary extractNodeHistories(ExtractionContext& context);

}  // namespace qtv
