/*
 * Opens a work directory's analysis description once, at construction, and answers each Python
 * call against it. Every call checks the caller's choice into RunParameters and runs a pass with
 * the GIL released. The results come back as numpy histories, peak JSON text, or the paths of
 * written files. SilentConsole drops every line that production would print.
 */
#include "python/analysis.h"

#include <algorithm>
#include <sstream>

#include "commands/model_words.h"
#include "commands/peak_table.h"
#include "commands/peaks_command.h"
#include "commands/run.h"
#include "extraction/extraction_plan.h"
#include "extraction/window_records.h"
#include "input/results_extent.h"
#include "input/work_directory.h"
#include "outputs/history_files.h"
#include "outputs/node_csv_file.h"
#include "python/history_columns.h"
#include "python/pass_interruption.h"
#include "text/number_text.h"

namespace py = pybind11;

namespace qtv {
namespace {

// The module speaks through its return values, warnings and exceptions, not console lines.
class SilentConsole final : public Console {
 public:
  void writeLine(std::string_view) override {}
  void writePrompt(std::string_view) override {}
  // Any prompt gets no line back.
  std::optional<std::string> readLine() override { return std::nullopt; }
  void waitForKey() override {}
};

}  // namespace

Analysis::Analysis(std::string workDirectory) : workDirectory_(std::move(workDirectory)) {
  RunParameters unused;  // the choice is made with each call
  description_ = readDescriptionForRun(files_, workDirectory_, unused);
}

std::int64_t Analysis::stepsAvailable() {
  // Starts from the steps the description says are stored and lowers that to the fewest any
  // results file holds. A file that is not present counts as 0 steps: stored 500, files holding
  // 480 and 470, gives 470.
  std::int64_t steps = storedSteps(description_);
  for (const ResultsFileExtent& file : measureResultsFiles(files_, workDirectory_, description_, steps)) {
    steps = std::min(steps, file.present ? file.stepsHeld : 0);
  }
  return steps;
}

RunParameters checkHistoriesChoice(const AnalysisDescription& description, const PythonChoice& choice) {
  RunParameters parameters = checkPythonChoice(description, choice, ChoiceUse::HistoryFiles);
  // The phase plane is the displacement and velocity columns, each once.
  if (parameters.wantPhasePlane) {
    parameters.wantDisplacement = parameters.wantVelocity = true;
    parameters.wantPhasePlane = false;
  }
  return parameters;
}

pybind11::list historyColumnNames(const ExtractionPlan& plan) {
  py::list names;
  for (const std::int32_t node : plan.nodes) {
    for (const auto& [quantity, d] : plan.valueColumns()) {
      // Any quantity that is neither displacement nor velocity is named from 'a'.
      const char letter = quantity == Quantity::Displacement ? 'd' : quantity == Quantity::Velocity ? 'v' : 'a';
      // d indexes "xyz", so 0 is x and 2 is z. Names go node after node, with each node's value
      // columns in plan order.
      names.append(py::make_tuple(node, quantityName(letter), std::string(1, "xyz"[d])));
    }
  }
  return names;
}

Histories Analysis::histories(const PythonChoice& choice) {
  const ExtractionPlan plan(description_, checkHistoriesChoice(description_, choice));
  ResultsFiles results(files_, workDirectory_, description_.nodeCount, description_.dofPerNode);
  const WindowRecords records(results, plan);
  // With no records read, rows is 0 and plan.nodes.front() is never touched. Otherwise the first
  // node's visited-step count sizes every row.
  const std::int64_t rows = records.readsAny() ? records.visitedSteps(plan.nodes.front()) : 0;
  const std::vector<ValueColumn> columns = plan.valueColumns();

  // For example, 3 nodes with displacement x and y give 6 value columns.
  const auto historyCount = static_cast<std::int64_t>(plan.nodes.size() * columns.size());
  Histories histories{py::array_t<std::int64_t>(rows), py::array_t<float>(rows),
                      py::array_t<float>({rows, historyCount}), py::list()};
  auto step = histories.step.mutable_unchecked<1>();
  auto time = histories.time.mutable_unchecked<1>();
  for (std::int64_t i = 0; i < rows; ++i) {
    step(i) = plan.window.step(i);
    // Each row's time is derived from its step, so step(i) must be written first.
    time(i) = plan.window.stepTime(step(i));
  }
  histories.columns = historyColumnNames(plan);
  // HistoryColumns writes straight into the numpy buffer, which is already sized rows by
  // historyCount before the pass.
  HistoryColumns output(plan, histories.values.mutable_data(), rows);
  // The GIL is released only around the pass. The arrays are allocated and named while it is held.
  withoutGil([&](PassProgress& progress) {
    runPass(plan, results, output, MissingRecords::RefuseBeforeReading, {}, &progress);
  });
  return histories;
}

std::string Analysis::peaksJson(const PythonChoice& choice) {
  const RunParameters parameters = checkPythonChoice(description_, choice, ChoiceUse::Peaks);
  // Peaks are computed without the GIL, and the JSON text is built after it is taken back.
  const std::vector<PeakRow> rows = withoutGil([&](PassProgress& progress) {
    return computePeaks(files_, workDirectory_, description_, parameters, &progress);
  });
  std::ostringstream json;
  writePeakJson(rows, json);
  return json.str();
}

std::vector<std::string> Analysis::extract(const PythonChoice& choice, const std::string& folder, FilesFormat format) {
  const bool csv = format == FilesFormat::Csv;
  const RunParameters parameters =
      checkPythonChoice(description_, choice, csv ? ChoiceUse::Csv : ChoiceUse::HistoryFiles);
  ProductionSettings settings{folder, false};
  settings.format = csv ? FileFormat::Csv : FileFormat::History;
  withoutGil([&](PassProgress& progress) {
    // The progress object lives only inside this callback, so settings point at it from there.
    settings.progress = &progress;
    SilentConsole console;
    produceHistoryFiles(files_, workDirectory_, description_, parameters, console, settings);
  });
  // The same parameters are planned again, only to name the files the production wrote.
  const ExtractionPlan plan(description_, parameters);
  const std::string& into = folder.empty() ? workDirectory_ : folder;
  std::vector<std::string> paths;
  for (const std::int32_t node : plan.nodes) {
    if (csv) {
      // CSV output is one file per node.
      paths.push_back(workDirectoryFile(into, csvFileName(node)));
      continue;
    }
    for (const Quantity quantity : plan.quantities) {
      for (const std::size_t d : plan.directions) {
        // History output is one file per node, quantity and direction, with directions numbered
        // from 1. For example, 2 nodes, 1 quantity and 3 directions give 6 paths.
        paths.push_back(workDirectoryFile(into, historyFileName(integerText(node), static_cast<int>(d) + 1, quantity)));
      }
    }
  }
  return paths;
}

}  // namespace qtv
