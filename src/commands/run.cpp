#include "commands/run.h"

#include <memory>
#include <sstream>
#include <utility>

#include "dialog/parameter_validation.h"
#include "commands/console_messages.h"
#include "commands/exit_status.h"
#include "text/language.h"
#include "outputs/node_history.h"
#include "input/results_files.h"
#include "input/work_directory.h"
#include "platform/program_end.h"
#include "platform/system_path.h"
#include "text/fixed_text.h"
#include "text/printable_text.h"
#include "dialog/run_platform.h"

namespace qtv {

namespace {

// The folder the box opens in: the current directory without its last three characters, then
// "work" (started in /home/ana/models/bin, the box opens in /home/ana/models/work).
std::string initialFolder(const std::string& current) {
  return current.substr(0, current.size() > 3 ? current.size() - 3 : 0) + "work";
}

// Lets the user name the work directory: the file-open box, or the console when the box is
// cancelled or fails. `lastChosenFile` carries the file chosen at the previous selection of
// the run. Ends the run (ProgramEnd 0) when the current directory cannot be found; throws
// FatalError at the end of the console's input.
std::string selectWorkDirectory(Platform& platform, std::string& lastChosenFile) {
  for (;;) {
    const auto current = platform.files.currentDirectory();
    if (!current) throw ProgramEnd{0};
    FileOpenRequest request{"Select Any File in the Work Directory", "All files", "*",
                            initialFolder(*current), lastChosenFile};
    if (const auto chosen = platform.fileOpenBox.choose(request)) {
      lastChosenFile = *chosen;
      return chosen->substr(0, chosen->find_last_of(kPathSeparators) + 1);
    }
    platform.console.writePrompt(" Input Working Directory:");
    const auto line = platform.console.readLine();
    if (!line) throw FatalError("standard input: the input ended while the work directory was asked for");
    const std::string candidate = systemPath(withoutTrailingBlanks(*line));
    if (!candidate.empty() && platform.files.isDirectory(candidate)) return candidate;
    platform.console.writeLine(" Directory doesn't exist");
  }
}

// Asks for a work directory until it holds the files a run cannot start without.
std::string chooseWorkDirectory(Platform& platform) {
  std::string lastChosenFile;
  for (;;) {
    std::string workDirectory = selectWorkDirectory(platform, lastChosenFile);
    if (requiredFilesExist(platform.files, workDirectory)) return workDirectory;
    const auto answer = platform.messageBox.show(
        " Not all the needed files exist in this directory.\n Retry for another Browse.", "QTV Message");
    if (answer == MessageBoxAnswer::Cancel) throw ProgramEnd{0};
  }
}

// A results file holds a record of every node at every stored step. A description that offers
// more nodes than either results file holds records is no model of these results (a damaged
// or foreign comdin.dat), and the node list and the selection it would size are never made.
// Whether the files hold what the chosen run reads is checked by the run itself, after the
// choices are validated.
void checkNodeCountAgainstResults(FileSystem& files, const std::string& workDirectory,
                                  const AnalysisDescription& description) {
  const auto offered = static_cast<std::uint64_t>(description.offeredNodeCount());
  if (offered == 0) return;
  std::uint64_t records = 0;
  std::string fullest;
  for (const auto& [name, layout] :
       {std::pair{"u01.unf", ResultsLayout::displacementsAndVelocities(description.nodeCount, description.dofPerNode)},
        std::pair{"u2.unf", ResultsLayout::accelerations(description.nodeCount, description.dofPerNode)}}) {
    const std::string path = workDirectoryFile(workDirectory, name);
    std::unique_ptr<ReadableFile> file;
    if (files.openForReading(path, file) != 0) continue;
    const std::uint64_t count = layout.wholeRecords(file->size());
    if (fullest.empty() || count > records) records = count, fullest = path;
  }
  if (records < offered) {
    throw FatalError(printableText(workDirectoryFile(workDirectory, "comdin.dat")) + ": offers " +
                     std::to_string(offered) + " nodes, but " + printableText(fullest) + " holds only " +
                     std::to_string(records) + " records (one per node and step)",
                     workDirectoryFile(workDirectory, "comdin.dat"));
  }
}

}  // namespace

AnalysisDescription readDescriptionForRun(FileSystem& files, const std::string& workDirectory,
                                          RunParameters& parameters, bool resultsGrowing) {
  AnalysisDescription description = readAnalysisDescription(files, workDirectory);
  if (!resultsGrowing) checkNodeCountAgainstResults(files, workDirectory, description);
  parameters.selectedNodes.assign(static_cast<std::size_t>(description.offeredNodeCount()), 0);
  return description;
}

ExtractionSummary produceHistoryFiles(FileSystem& files, const std::string& workDirectory,
                                      const AnalysisDescription& description, const RunParameters& parameters,
                                      Console& console, const ProductionSettings& settings) {
  const bool romanian = romanianFlag(description.languageText);
  console.writeLine(selectedNodesLine(romanian, parameters.selectedCount));
  console.writeLine(" " + std::string(creatingFilesText(romanian)));
  ResultsFiles results(files, workDirectory, description.nodeCount, description.dofPerNode);
  const std::string& historyDirectory =
      settings.historyDirectory.empty() ? workDirectory : settings.historyDirectory;
  ExtractionContext context{historyDirectory, description, parameters, results, console, romanian, files};
  context.nodeLines = settings.nodeLines;
  context.budget = settings.budget;
  context.progress = settings.progress;
  context.format = settings.format;
  const ExtractionSummary summary = extractNodeHistories(context);
  console.writeLine(" *QTV finished");
  return summary;
}

int runInteractive(Platform& platform, std::ostream& errors, const std::function<void(std::string_view)>& showFailure,
                   const ExtractionBudget& budget) {
  std::ostringstream failure;
  const int status = exitStatus(
      [&] {
        const std::string workDirectory = chooseWorkDirectory(platform);
        RunParameters parameters;
        const AnalysisDescription description = readDescriptionForRun(platform.files, workDirectory, parameters);
        obtainRunParameters(platform, description, parameters);
        ProductionSettings settings;
        settings.budget = budget;
        produceHistoryFiles(platform.files, workDirectory, description, parameters, platform.console, settings);
        platform.console.writeLine("");
        platform.console.writeLine("Press any key");
        platform.console.waitForKey();
        return 0;
      },
      failure);
  std::string lines = failure.str();
  errors << lines << std::flush;
  while (!lines.empty() && lines.back() == '\n') lines.pop_back();
  if (!lines.empty() && showFailure) showFailure(lines);
  return status;
}

}  // namespace qtv
