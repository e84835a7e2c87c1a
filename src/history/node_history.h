#pragma once
// The histories of all selected nodes: groups of nodes whose files are open together, one
// sequential pass over the results files per group.
#include <cstddef>
#include <cstdint>
#include <string>

#include "history/extraction_pass.h"
#include "history/run_parameters.h"
#include "input/analysis_description.h"
#include "input/results_files.h"
#include "platform/file_system.h"
#include "platform/platform.h"

namespace qtv {

// What an extraction may hold at once. Nodes are taken in groups small enough for both limits.
struct ExtractionBudget {
  std::size_t blockBytes = kReadBlockBytes;         // one read of a results file
  std::size_t bufferBytes = std::size_t{64} << 20;  // the output buffers of the open files
  std::size_t openFiles = 1000;                     // history files open at once
};

// What the extraction of every node of a run shares.
struct ExtractionContext {
  const std::string& historyDirectory;  // where the history files are written
  const AnalysisDescription& description;
  const RunParameters& parameters;
  ResultsFiles& results;
  Console& console;
  bool romanian;
  FileSystem& files;      // where the history files are written
  bool nodeLines = true;  // the per-node and per-file console lines
  ExtractionBudget budget = {};
  PassProgress* progress = nullptr;
};

struct ExtractionSummary {
  std::uint64_t files = 0;  // history files completed
  std::uint64_t lines = 0;
  std::uint64_t bytes = 0;
  std::uint64_t bytesToRead = 0;  // of the results files, over all passes
};

// Writes the history files and the console lines of every selected node, as if the nodes were
// taken one after the other: all lines of a node come before the next node's, and a missing
// record (known from the results files' sizes) ends the run exactly where the walk of that
// node would reach it, with the nodes before it complete and in place. Any error throws
// FatalError; no old file is lost and no temporary file stays. Expects what the description
// reader and the validation guarantee: DT > 0, stepFrequency >= 1.
ExtractionSummary extractNodeHistories(ExtractionContext& context);

}  // namespace qtv
