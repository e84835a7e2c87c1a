#pragma once
// `qtv extract`: one run without a window. The options stand for what a user does in the
// dialog, and the same check of the choice decides, reading their number texts strictly.
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "outputs/node_history.h"
#include "extraction/run_parameters.h"
#include "input/analysis_description.h"
#include "platform/file_system.h"
#include "dialog/choice.h"
#include "commands/subcommand.h"
#include "platform/platform.h"

namespace qtv {

struct ExtractOptions {
  std::string workDirectory;
  std::string nodes;  // "2,5,10-20" or "all"
  std::optional<std::string> start;
  std::optional<std::string> end;
  std::optional<std::string> every;
  std::optional<std::string> quantities;  // "displacement,velocity,acceleration,phase" or "d,v,a,p"
  std::optional<std::string> directions;  // "x,y,z"
  bool quiet = false;                     // without the per-node and per-file console lines
  std::optional<std::string> out = {};    // the folder for the history files
  // Set by main from the machine, not from options:
  bool progressLine = false;  // standard error is a terminal
  ExtractionBudget budget = {};
  ChoiceUse use = ChoiceUse::HistoryFiles;  // set by peaks and plot; extract's by --format
  bool csv = false;                       // one CSV file per node instead of the history files
  // Told how many nodes the run will write, once the choices are made: a termination signal
  // then says how far it came.
  std::function<void(std::size_t nodes)> announceNodes = {};
  bool resultsGrowing = false;            // a run being followed: its results may still be empty
};

// A refused choice as one line after "qtv: ": the option, then the refusal's text, a message
// box's text on one line ("--every: Step Frequency must be a positive integer!").
std::string refusalLine(const Refusal& refusal);

// Checks the options as the user's choice, its notices going to `console`: the description read
// and the parameters of the run. A --start, --end or --every that is not wholly a number of its
// kind, and a window that holds no step, are usage errors (UsageError); a choice the dialog
// would refuse writes its text, after the option, to `errors` and ends with ProgramEnd 2.
// Throws as runExtract does.
AnalysisDescription chooseRunParameters(const ExtractOptions& options, RunParameters& parameters, Console& console,
                                        FileSystem& files, std::ostream& errors);

// The options checked as the user's choice against `description`, its notices going to
// `console`; a refusal ends as chooseRunParameters says.
RunParameters checkOptions(const ExtractOptions& options, const AnalysisDescription& description, Console& console,
                           std::ostream& errors);

// Runs the extraction with the console lines of an interactive run from the validation notices
// to " *QTV finished", then writes the summary line to `errors` (with the progress line before
// it when asked for). Returns 0; throws UsageError (status 2), FatalError (status 1), or
// ProgramEnd (status 2) after a choice the dialog would refuse, whose text goes to `errors`.
int runExtract(const ExtractOptions& options, Console& console, FileSystem& files, std::ostream& errors);

// `qtv extract` on the command line.
Subcommand addExtractCommand(CLI::App& app);

}  // namespace qtv
