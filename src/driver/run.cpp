/*
 * Runs the interactive extraction: it asks for a work directory until the required files are
 * there, reads its analysis description, sizes the node table, runs the parameter dialog, writes
 * the history files and waits for a key. ProgramEnd carries an exit status out of any stage, for
 * example 0 when the user cancels the directory choice. A FatalError becomes one line on the error
 * stream and status 1.
 */
#include "driver/run.h"

#include "dialog/parameter_validation.h"
#include "driver/console_messages.h"
#include "input/results_files.h"
#include "input/work_directory.h"
#include "platform/program_end.h"

namespace qtv {

namespace {

// Asks for a work directory until it holds the files a run cannot start without.
std::string chooseWorkDirectory(Platform& platform) {
  // Kept across retries and handed to each browse.
  std::string lastChosenFile;
  for (;;) {
    std::string workDirectory = selectWorkDirectory(platform, lastChosenFile);
    if (requiredFilesExist(workDirectory)) return workDirectory;
    const auto answer = platform.messageBox.show(
        " Not all the needed files exist in this directory.\n Retry for another Browse.", "QTV Message");
    // Cancel ends the program through ProgramEnd, which runInteractive turns into status 0; any
    // other answer browses again.
    if (answer == MessageBoxAnswer::Cancel) throw ProgramEnd{0};
  }
}

}  // namespace

AnalysisDescription readDescriptionForRun(const std::string& workDirectory, RunParameters& parameters) {
  AnalysisDescription description = readAnalysisDescription(workDirectory);
  // One zero entry per model node; a negative node count gives an empty table.
  parameters.selectedNodes.assign(static_cast<std::size_t>(std::max(description.nodeCount, 0)), 0);
  return description;
}

ExtractionSummary produceHistoryFiles(FileSystem& files, const std::string& workDirectory,
                                      const AnalysisDescription& description, const RunParameters& parameters,
                                      Console& console, const ProductionSettings& settings) {
  // The language text of the description chooses between the two message sets.
  const bool romanian = romanianFlag(description.languageText);
  console.writeLine(selectedNodesLine(romanian, parameters.selectedCount));
  console.writeLine(" " + std::string(creatingFilesText(romanian)));
  ResultsFiles results(files, workDirectory, description.dofPerNode);
  // History files go to the work directory unless the settings name another.
  const std::string& historyDirectory =
      settings.historyDirectory.empty() ? workDirectory : settings.historyDirectory;
  ExtractionContext context{historyDirectory, description, parameters, results, console, romanian};
  context.nodeLines = settings.nodeLines;
  context.budget = settings.budget;
  context.progress = settings.progress;
  const ExtractionSummary summary = extractNodeHistories(context);
  console.writeLine(" *QTV finished");
  return summary;
}

int runInteractive(Platform& platform, std::ostream& errors) {
  try {
    const std::string workDirectory = chooseWorkDirectory(platform);
    RunParameters parameters;
    const AnalysisDescription description = readDescriptionForRun(workDirectory, parameters);
    obtainRunParameters(platform, description, parameters);
    produceHistoryFiles(platform.files, workDirectory, description, parameters, platform.console);
    platform.console.writeLine("");
    platform.console.writeLine("Press any key");
    platform.console.waitForKey();
    return 0;
  } catch (const ProgramEnd& end) {
    return end.status;
  } catch (const FatalError& error) {
    errors << error.what() << '\n';
    return 1;
  }
}

}  // namespace qtv
