#include "extraction/run_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "outputs/node_history.h"
#include "outputs/node_outputs.h"
#include "machine_file_system.h"
#include "platform/program_end.h"
#include "results_files_fixture.h"
#include "scripted_platform.h"
#include "text/number_text.h"

namespace qtv {
namespace {

using test::fatalMessage;
using test::fixtureWord;
using test::readTextFile;
using test::TemporaryDirectory;
using test::writeResultsFile;

// The steps a node's sink saw: its step indices and its first acceleration.
class StepLog : public NodeOutput {
 public:
  explicit StepLog(std::int32_t of) : node(of) {}
  void takeStep(const NodeStep& step) override {
    steps.push_back(step.stepIndex);
    if (!step.u2Words.empty()) accelerations.push_back(step.acceleration(0));
  }
  std::int32_t node;
  std::vector<std::int64_t> steps;
  std::vector<float> accelerations;
};

// 4 nodes with 2 degrees of freedom, DT 0.5; u01.unf and u2.unf hold fixtureWord for the stored
// steps (u2.unf negated).
class RunPassTest : public ::testing::Test {
 protected:
  RunPassTest() {
    description.nodeCount = 4;
    description.dofPerNode = 2;
    description.DT = 0.5f;
    description.TT = 5.0f;
    parameters.tStart = 0.0f;
    parameters.tEnd = 2.0f;
    parameters.stepFrequency = 1;
    parameters.wantDirection = {true, true, false};
  }

  void choose(std::vector<std::int32_t> nodes) {
    parameters.selectedCount = static_cast<std::int32_t>(nodes.size());
    parameters.selectedNodes = std::move(nodes);
  }

  // The files of one run in `format` into a folder of their own, with its console lines and
  // the error that ended it.
  struct Run {
    std::vector<std::string> lines;
    std::string error;
    std::vector<std::string> files;  // names, sorted
  };
  Run extract(FileFormat format, std::size_t openFiles = 1000) {
    const std::string out = directory.file(format == FileFormat::Csv ? "csv" : "history");
    std::filesystem::create_directory(out);
    ResultsFiles results(files, directory.path(), description.nodeCount, description.dofPerNode);
    RecordingConsole console;
    ExtractionContext context{out, description, parameters, results, console, false, files};
    context.format = format;
    context.budget.openFiles = openFiles;
    Run run;
    run.error = fatalMessage([&] { extractNodeHistories(context); });
    for (std::string& line : console.lines) {
      // The file lines name the format's own files; what they say of the nodes is the same.
      if (line.find(out) == std::string::npos) run.lines.push_back(line);
    }
    for (const auto& entry : std::filesystem::directory_iterator(out)) {
      run.files.push_back(entry.path().filename().string());
    }
    std::sort(run.files.begin(), run.files.end());
    return run;
  }

  TemporaryDirectory directory;
  test::MachineFileSystem files;
  AnalysisDescription description;
  RunParameters parameters;
};

// Refusing before reading meets a missing record before any step is read, stopping at the node
// after the nodes before it, whatever the output; without a wanted quantity nothing is read, and
// a results file the run does not read is not checked.
TEST_F(RunPassTest, TheMissingRecordPolicyIsTheCallersChoice) {
  // u2.unf lacks node 3 at step 4; u01.unf is empty.
  writeResultsFile(directory.file("u01.unf"), 4, 0, 16);
  writeResultsFile(directory.file("u2.unf"), 4, 4 * 4 + 2, 8, -1.0f);
  parameters.wantAcceleration = true;
  choose({2, 1});
  parameters.tStart = 0.5f;
  parameters.tEnd = 1.5f;
  ResultsFiles results(files, directory.path(), description.nodeCount, 2);
  NodesInMemory<StepLog> logs;
  runPass(ExtractionPlan(description, parameters), results, logs, MissingRecords::RefuseBeforeReading);
  ASSERT_EQ(logs.sinks().size(), 2u);
  EXPECT_EQ(logs.sinks()[0].node, 2);
  EXPECT_EQ(logs.sinks()[0].steps, (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_EQ(logs.sinks()[1].accelerations, (std::vector<float>{-fixtureWord(1, 1, 0), -fixtureWord(1, 2, 0),
                                                                -fixtureWord(1, 3, 0)}));

  parameters.tEnd = 2.0f;
  choose({1, 3});
  NodesInMemory<StepLog> failing;
  const std::string missing =
      directory.file("u2.unf") +
      ": the record of node 3 at step 4 lies beyond the end of the file (record 19, file holds 18 records)";
  EXPECT_EQ(fatalMessage([&] {
              runPass(ExtractionPlan(description, parameters), results, failing, MissingRecords::RefuseBeforeReading);
            }),
            missing);
  EXPECT_TRUE(failing.sinks().empty());
  NodesInMemory<StepLog> stopping;
  EXPECT_EQ(fatalMessage([&] {
              runPass(ExtractionPlan(description, parameters), results, stopping, MissingRecords::StopAtTheNode);
            }),
            missing);
  ASSERT_EQ(stopping.sinks().size(), 2u);
  EXPECT_EQ(stopping.sinks()[0].steps, (std::vector<std::int64_t>{1, 2, 3, 4}));
  EXPECT_TRUE(stopping.sinks()[1].steps.empty());

  parameters.wantAcceleration = false;
  NodesInMemory<StepLog> nothing;
  runPass(ExtractionPlan(description, parameters), results, nothing, MissingRecords::RefuseBeforeReading);
  for (const StepLog& log : nothing.sinks()) EXPECT_TRUE(log.steps.empty());
}

// On a results file cut short, history files and CSV files end the run alike: the nodes before
// the one that misses a record complete, that node's lines shown, its files and the later
// nodes' never written.
TEST_F(RunPassTest, HistoryAndCsvFilesStopAtTheSameNode) {
  // u01.unf lacks node 3 at step 4.
  writeResultsFile(directory.file("u01.unf"), 4, 4 * 4 + 2, 16);
  writeResultsFile(directory.file("u2.unf"), 4, 4 * 5, 8, -1.0f);
  parameters.wantDisplacement = true;
  choose({1, 2, 3, 4});
  const Run history = extract(FileFormat::History);
  const Run csv = extract(FileFormat::Csv);
  const std::string error = directory.file("u01.unf") +
                            ": the record of node 3 at step 4 lies beyond the end of the file (record 19, file "
                            "holds 18 records)";
  EXPECT_EQ(history.error, error);
  EXPECT_EQ(csv.error, error);
  EXPECT_EQ(history.lines, csv.lines);
  EXPECT_EQ(history.lines.back(), " * Working for node 3 ...");
  EXPECT_EQ(history.files, (std::vector<std::string>{"1x.dep", "1y.dep", "2x.dep", "2y.dep"}));
  EXPECT_EQ(csv.files, (std::vector<std::string>{"1.csv", "2.csv"}));
}

// However few files may be open at once, every node's CSV file is complete: the nodes are read
// in groups.
TEST_F(RunPassTest, CsvFilesAreReadInGroupsUnderTheOpenFileLimit) {
  writeResultsFile(directory.file("u01.unf"), 4, 4 * 5, 16);
  writeResultsFile(directory.file("u2.unf"), 4, 4 * 5, 8, -1.0f);
  parameters.wantDisplacement = parameters.wantAcceleration = true;
  choose({1, 2, 3, 4});
  ASSERT_EQ(extract(FileFormat::Csv, 1).error, "(no FatalError)");
  for (std::int32_t node = 1; node <= 4; ++node) {
    std::string expected = "time,dx,dy,ax,ay\r\n";
    for (int step = 0; step <= 4; ++step) {
      expected += std::to_string(step / 2) + (step % 2 ? ".5" : "");
      for (const float value : {fixtureWord(node, step, 0), fixtureWord(node, step, 1), -fixtureWord(node, step, 0),
                                -fixtureWord(node, step, 1)}) {
        expected += ',' + shortestText(value);
      }
      expected += "\r\n";
    }
    EXPECT_EQ(readTextFile(directory.file("csv/" + std::to_string(node) + ".csv")), expected) << node;
  }
}

}  // namespace
}  // namespace qtv
