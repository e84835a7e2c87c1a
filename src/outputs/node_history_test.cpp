#include "outputs/node_history.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "outputs/history_files.h"
#include "results_files_fixture.h"
#include "faulty_file_system.h"
#include "machine_file_system.h"
#include "platform/program_end.h"
#include "platform/system_path.h"
#include "text/number_text.h"

namespace qtv {
namespace {

using test::fixtureWord;
using test::readTextFile;
using test::fatalMessage;
using test::TemporaryDirectory;
using test::writeResultsFile;
using test::writeTextFile;
using Lines = std::vector<std::string>;

class RecordingConsole : public Console {
 public:
  void writeLine(std::string_view text) override { lines.emplace_back(text); }
  void writePrompt(std::string_view text) override { lines.emplace_back(text); }
  std::optional<std::string> readLine() override { return std::nullopt; }
  void waitForKey() override {}
  Lines lines;
};

std::string field(float value) {
  std::string text(kHistoryFieldWidth, '?');
  formatHistoryField(value, text.data());
  return text;
}

std::string line(float first, float second) { return field(first) + field(second) + "\r\n"; }

const std::string kOldText = std::string(40, '#') + "\r\n" + std::string(40, '#') + "\r\n" +
                             std::string(40, '#') + "\r\n" + std::string(40, '#') + "\r\n" +
                             std::string(40, '#') + "\r\n" + std::string(40, '#') + "\r\n";

// A model of 3 nodes with 3 degrees of freedom; u01.unf and u2.unf hold the words of
// fixtureWord (u2.unf negated) for steps 0 .. storedSteps-1.
class NodeHistoryTest : public ::testing::Test {
 protected:
  static constexpr std::int32_t kNodeCount = 3;

  NodeHistoryTest() {
    description.nodeCount = kNodeCount;
    description.dofPerNode = 3;
    description.DT = 0.1f;
    description.TT = 1.0f;
    parameters.stepFrequency = 1;
  }

  void storeSteps(std::int64_t u01Steps, std::int64_t u2Steps) {
    writeResultsFile(directory.file("u01.unf"), kNodeCount, u01Steps * kNodeCount, 24);
    writeResultsFile(directory.file("u2.unf"), kNodeCount, u2Steps * kNodeCount, 12, -1.0f);
  }

  void extract(std::int32_t node, bool romanian = false) {
    extractIn(directory.path(), node, romanian);
  }

  void extractIn(const std::string& historyDirectory, std::int32_t node, bool romanian = false) {
    choose({node});
    ResultsFiles results(files, directory.path(), description.nodeCount, description.dofPerNode);
    ExtractionContext context{historyDirectory, description, parameters, results, console, romanian, files};
    extractNodeHistories(context);
  }

  void choose(const std::vector<std::int32_t>& nodes) {
    parameters.selectedNodes = nodes;
    parameters.selectedCount = static_cast<std::int32_t>(nodes.size());
  }


  TemporaryDirectory directory;
  test::MachineFileSystem files;
  AnalysisDescription description;
  RunParameters parameters;
  RecordingConsole console;
};

struct WindowCase {
  const char* name;
  float tStart, tEnd, DT;
  std::int32_t stepFrequency;
  std::vector<std::int64_t> steps;
  std::vector<const char*> timeFields;
};

class StepWindowTest : public NodeHistoryTest, public ::testing::WithParamInterface<WindowCase> {};

// Node 2, displacement X, over an old file longer than any new one: the file ends up with the
// lines of exactly the visited steps, none when none is visited.
TEST_P(StepWindowTest, VisitsTheStepsOfTheWindow) {
  const WindowCase& c = GetParam();
  storeSteps(10, 10);
  description.DT = c.DT;
  parameters.tStart = c.tStart;
  parameters.tEnd = c.tEnd;
  parameters.stepFrequency = c.stepFrequency;
  parameters.wantDisplacement = true;
  parameters.wantDirection = {true, false, false};
  writeTextFile(directory.file("2x.dep"), kOldText);

  extract(2);

  std::string expected;
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    expected += std::string(c.timeFields[i]) + field(fixtureWord(2, c.steps[i], 0)) + "\r\n";
  }
  EXPECT_EQ(readTextFile(directory.file("2x.dep")), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, StepWindowTest,
    ::testing::Values(
        WindowCase{"FromTimeZero",
                   0.0f,
                   0.2f,
                   0.1f,
                   1,
                   {0, 1, 2},
                   {"  0.0000000E+00", "  0.1000000    ", "  0.2000000    "}},
        WindowCase{"FirstStepBeforeTStart",
                   0.25f,
                   0.5f,
                   0.1f,
                   1,
                   {2, 3, 4, 5},
                   {"  0.2000000    ", "  0.3000000    ", "  0.4000000    ", "  0.5000000    "}},
        WindowCase{"TStartEqualsTEnd", 0.3f, 0.3f, 0.1f, 1, {3}, {"  0.3000000    "}},
        WindowCase{"EveryOtherStep",
                   0.0f,
                   0.1f,
                   0.02f,
                   2,
                   {0, 2, 4},
                   {"  0.0000000E+00", "  3.9999999E-02", "  7.9999998E-02"}},
        WindowCase{"TimesFromTheIndex",
                   0.0f,
                   0.12f,
                   0.02f,
                   1,
                   {0, 1, 2, 3, 4, 5, 6},
                   {"  0.0000000E+00", "  2.0000000E-02", "  3.9999999E-02", "  5.9999999E-02",
                    "  7.9999998E-02", "  9.9999994E-02", "  0.1200000    "}},
        WindowCase{"NoStep", 0.25f, 0.1f, 0.1f, 1, {}, {}}),
    [](const auto& testParam) { return std::string(testParam.param.name); });

// The old file's lines are an older window's: an empty window leaves every file empty, so that
// no stale number passes for this run's.
TEST_F(NodeHistoryTest, AWindowWithoutStepLeavesEveryFileEmpty) {
  storeSteps(10, 10);
  parameters.tStart = 0.5f;
  parameters.tEnd = 0.2f;
  parameters.wantVelocity = true;
  parameters.wantDirection = {true, true, false};
  writeTextFile(directory.file("1x.vit"), kOldText);

  extract(1);

  EXPECT_EQ(readTextFile(directory.file("1x.vit")), "");
  EXPECT_EQ(readTextFile(directory.file("1y.vit")), "");
  EXPECT_EQ(directory.entries(), (Lines{"1x.vit", "1y.vit", "u01.unf", "u2.unf"}));
}

// X and Z of three directions, every quantity: eight files in the order of the quantities,
// each announced on the console, with the values of the right words.
TEST_F(NodeHistoryTest, WritesEveryWantedQuantityAndDirection) {
  storeSteps(2, 2);
  parameters.tStart = 0.0f;
  parameters.tEnd = 0.1f;
  parameters.wantDisplacement = parameters.wantVelocity = true;
  parameters.wantPhasePlane = parameters.wantAcceleration = true;
  parameters.wantDirection = {true, false, true};

  extract(2);

  const std::string d = directory.path() + kPathSeparator;
  EXPECT_EQ(console.lines,
            (Lines{" Node 2:", " x: " + d + "2x.dep", " z: " + d + "2z.dep", " x: " + d + "2x.vit",
                   " z: " + d + "2z.vit", "    " + d + "2x.faz", "    " + d + "2z.faz",
                   " x: " + d + "2x.acc", " z: " + d + "2z.acc", " * Working for node 2 ..."}));
  const std::string t0 = "  0.0000000E+00";
  const std::string t1 = "  0.1000000    ";
  // u01.unf words: displacement x, y, z = +0, +0.125, +0.25; velocity x, y, z = +0.375,
  // +0.5, +0.625; u2.unf: acceleration x, z = -(+0), -(+0.25).
  const struct {
    const char* name;
    std::string text;
  } expectedFiles[] = {
      {"2x.dep", t0 + "   200.0000    \r\n" + t1 + "   201.0000    \r\n"},
      {"2z.dep", t0 + "   200.2500    \r\n" + t1 + "   201.2500    \r\n"},
      {"2x.vit", t0 + "   200.3750    \r\n" + t1 + "   201.3750    \r\n"},
      {"2z.vit", t0 + "   200.6250    \r\n" + t1 + "   201.6250    \r\n"},
      {"2x.faz", "   200.0000       200.3750    \r\n   201.0000       201.3750    \r\n"},
      {"2z.faz", "   200.2500       200.6250    \r\n   201.2500       201.6250    \r\n"},
      {"2x.acc", t0 + "  -200.0000    \r\n" + t1 + "  -201.0000    \r\n"},
      {"2z.acc", t0 + "  -200.2500    \r\n" + t1 + "  -201.2500    \r\n"},
  };
  for (const auto& file : expectedFiles) {
    EXPECT_EQ(readTextFile(directory.file(file.name)), file.text) << file.name;
  }
  EXPECT_EQ(directory.entries().size(), 10u);
}

TEST_F(NodeHistoryTest, RomanianFlagChangesTheNodeLines) {
  storeSteps(2, 2);
  parameters.tEnd = 0.1f;
  parameters.wantDisplacement = parameters.wantPhasePlane = true;
  parameters.wantDirection = {false, true, false};

  extract(3, true);

  const std::string d = directory.path() + kPathSeparator;
  EXPECT_EQ(console.lines, (Lines{" Nodul 3:", " y: " + d + "3y.dep", "    " + d + "3y.faz",
                                  " * Lucrez pentru nodul 3 ..."}));
}

// Only accelerations: u01.unf holds no record and is never read.
TEST_F(NodeHistoryTest, AccelerationAloneReadsOnlyU2) {
  storeSteps(0, 3);
  parameters.tEnd = 0.2f;
  parameters.wantAcceleration = true;
  parameters.wantDirection = {false, false, true};

  extract(1);

  EXPECT_EQ(readTextFile(directory.file("1z.acc")), line(0.0f, -fixtureWord(1, 0, 2)) +
                                                        line(0.1f, -fixtureWord(1, 1, 2)) +
                                                        line(0.2f, -fixtureWord(1, 2, 2)));
  EXPECT_EQ(directory.entries(), (Lines{"1z.acc", "u01.unf", "u2.unf"}));
}

// Phase plane alone: u01.unf is read, u2.unf (holding no record) is not, only .faz is written.
TEST_F(NodeHistoryTest, PhasePlaneAloneWritesOnlyFazFiles) {
  storeSteps(3, 0);
  parameters.tEnd = 0.1f;
  parameters.wantPhasePlane = true;
  parameters.wantDirection = {true, false, false};

  extract(3);

  EXPECT_EQ(readTextFile(directory.file("3x.faz")),
            line(fixtureWord(3, 0, 0), fixtureWord(3, 0, 3)) +
                line(fixtureWord(3, 1, 0), fixtureWord(3, 1, 3)));
  EXPECT_EQ(directory.entries(), (Lines{"3x.faz", "u01.unf", "u2.unf"}));
}

TEST_F(NodeHistoryTest, NoFileWantedStillWritesTheNodeLines) {
  storeSteps(0, 0);
  parameters.tEnd = 0.5f;
  parameters.wantDirection = {true, true, true};

  extract(2);

  EXPECT_EQ(console.lines, (Lines{" Node 2:", " * Working for node 2 ..."}));
  EXPECT_EQ(directory.entries(), (Lines{"u01.unf", "u2.unf"}));
}

// A wanted quantity without a chosen direction still walks the window and reads its records.
TEST_F(NodeHistoryTest, NoDirectionChosenStillReadsTheRecords) {
  storeSteps(1, 1);
  parameters.tEnd = 0.1f;
  parameters.wantAcceleration = true;

  EXPECT_EQ(fatalMessage([&] { extract(2); }),
            directory.file("u2.unf") +
                ": the record of node 2 at step 1 lies beyond the end of the file (record 5, "
                "file holds 3 records)");
  EXPECT_EQ(directory.entries(), (Lines{"u01.unf", "u2.unf"}));
}

// The window runs past the stored steps: the run stops with the missing record, and no
// history file of the node is touched or left half written.
TEST_F(NodeHistoryTest, ARecordBeyondTheEndStopsWithoutTouchingTheFiles) {
  storeSteps(4, 10);
  parameters.tEnd = 0.5f;
  parameters.wantDisplacement = parameters.wantAcceleration = true;
  parameters.wantDirection = {true, false, false};
  writeTextFile(directory.file("2x.dep"), kOldText);

  EXPECT_EQ(fatalMessage([&] { extract(2); }),
            directory.file("u01.unf") +
                ": the record of node 2 at step 4 lies beyond the end of the file (record 14, "
                "file holds 12 records)");
  EXPECT_EQ(readTextFile(directory.file("2x.dep")), kOldText);
  EXPECT_EQ(directory.entries(), (Lines{"2x.dep", "u01.unf", "u2.unf"}));
}

TEST_F(NodeHistoryTest, AHistoryFileThatCannotBeCreatedIsAFatalErrorNamingIt) {
  storeSteps(2, 2);
  parameters.wantDisplacement = true;
  parameters.wantDirection = {true, false, false};
  const std::string missing = directory.file("missing");

  EXPECT_EQ(fatalMessage([&] { extractIn(missing, 2); }),
            missing + kPathSeparator + "2x.dep: cannot create: No such file or directory");
  EXPECT_EQ(console.lines, Lines{" Node 2:"});
}

// A folder in the place of one of the node's files: the error comes before any file of the
// node is replaced.
TEST_F(NodeHistoryTest, ANodeWhoseFileIsTakenByAFolderKeepsAllItsOldFiles) {
  storeSteps(11, 11);
  parameters.wantDisplacement = parameters.wantVelocity = true;
  parameters.wantDirection = {true, true, false};
  for (const char* name : {"3x.dep", "3x.vit", "3y.dep"}) writeTextFile(directory.file(name), kOldText);
  std::filesystem::create_directory(directory.file("3y.vit"));

  EXPECT_EQ(fatalMessage([&] { extract(3); }),
            directory.file("3y.vit") + ": cannot put the new file in place: Is a directory");
  for (const char* name : {"3x.dep", "3x.vit", "3y.dep"}) {
    EXPECT_EQ(readTextFile(directory.file(name)), kOldText) << name;
  }
  EXPECT_EQ(directory.entries(), (Lines{"3x.dep", "3x.vit", "3y.dep", "3y.vit", "u01.unf", "u2.unf"}));
}

// Node numbers are not limited to four digits.
TEST_F(NodeHistoryTest, AFiveDigitNodeNamesItsFilesWithEveryDigit) {
  description.nodeCount = 10000;
  writeResultsFile(directory.file("u01.unf"), 10000, 10000, 24);
  writeResultsFile(directory.file("u2.unf"), 10000, 10000, 12);
  parameters.wantDisplacement = true;
  parameters.wantDirection = {false, true, false};

  extract(10000);

  EXPECT_EQ(readTextFile(directory.file("10000y.dep")), line(0.0f, fixtureWord(10000, 0, 1)));
  EXPECT_EQ(console.lines[0], " Node 10000:");
}

// ---- Many nodes in one run ----------------------------------------------------------------

constexpr const char* kExtensions[] = {".dep", ".vit", ".faz", ".acc"};

// What extracting the chosen nodes one after the other gives, computed from the words the
// fixture stores: the console lines and the text of every history file.
struct NodeByNode {
  Lines console;
  std::vector<std::pair<std::string, std::string>> files;  // name, text
};

NodeByNode nodeByNode(const std::string& folder, const AnalysisDescription& description,
                      const RunParameters& parameters, std::size_t nodeCount) {
  std::vector<std::int64_t> steps;
  for (auto s = static_cast<std::int64_t>(parameters.tStart / description.DT);
       !(static_cast<float>(s) * description.DT > parameters.tEnd); s += parameters.stepFrequency) {
    steps.push_back(s);
  }
  const bool wanted[] = {parameters.wantDisplacement, parameters.wantVelocity, parameters.wantPhasePlane,
                         parameters.wantAcceleration};
  const int n = description.dofPerNode;
  NodeByNode result;
  for (std::size_t i = 0; i < nodeCount; ++i) {
    const std::int32_t node = parameters.selectedNodes[i];
    result.console.push_back(" Node " + std::to_string(node) + ":");
    for (int q = 0; q < 4; ++q) {
      for (int d = 0; d < n; ++d) {
        if (!wanted[q] || !parameters.wantDirection[static_cast<std::size_t>(d)]) continue;
        const std::string name = std::to_string(node) + "xyz"[d] + kExtensions[q];
        result.console.push_back((q == 2 ? "    " : std::string(" ") + "xyz"[d] + ": ") + folder + kPathSeparator + name);
        std::string text;
        for (const auto s : steps) {
          const float time = static_cast<float>(s) * description.DT;
          const float displacement = fixtureWord(node, s, d);
          const float velocity = fixtureWord(node, s, n + d);
          const float acceleration = -fixtureWord(node, s, d);
          const float pairs[4][2] = {{time, displacement}, {time, velocity}, {displacement, velocity},
                                     {time, acceleration}};
          text += line(pairs[q][0], pairs[q][1]);
        }
        result.files.emplace_back(name, text);
      }
    }
    result.console.push_back(" * Working for node " + std::to_string(node) + " ...");
  }
  return result;
}

struct RunCase {
  const char* name;
  std::int32_t nodeCount, dofPerNode;
  std::int64_t storedSteps;
  float tStart, tEnd, DT;
  std::int32_t stepFrequency;
  std::vector<std::int32_t> nodes;
  ExtractionBudget budget;
};

class ManyNodesTest : public ::testing::TestWithParam<RunCase> {
 protected:
  void SetUp() override {
    const RunCase& c = GetParam();
    description.nodeCount = c.nodeCount;
    description.dofPerNode = c.dofPerNode;
    description.DT = c.DT;
    description.TT = static_cast<float>(c.storedSteps - 1) * c.DT;
    parameters.tStart = c.tStart;
    parameters.tEnd = c.tEnd;
    parameters.stepFrequency = c.stepFrequency;
    parameters.selectedNodes = c.nodes;
    parameters.selectedCount = static_cast<std::int32_t>(c.nodes.size());
    parameters.wantDisplacement = parameters.wantVelocity = true;
    parameters.wantPhasePlane = parameters.wantAcceleration = true;
    parameters.wantDirection = {true, true, true};
    const int n = c.dofPerNode;
    writeResultsFile(directory.file("u01.unf"), c.nodeCount, c.storedSteps * c.nodeCount, 8 * n);
    writeResultsFile(directory.file("u2.unf"), c.nodeCount, c.storedSteps * c.nodeCount, 4 * n, -1.0f);
  }

  // An old text in every file the run would write.
  void plantOldFiles(const NodeByNode& expected) {
    for (const auto& [name, text] : expected.files) writeTextFile(directory.file(name), kOldText);
  }

  ExtractionSummary extract() {
    ResultsFiles results(files, directory.path(), description.nodeCount, description.dofPerNode);
    ExtractionContext context{directory.path(), description, parameters, results, console, false, files};
    context.budget = GetParam().budget;
    return extractNodeHistories(context);
  }

  Lines expectedEntries(const NodeByNode& expected) const {
    Lines names{"u01.unf", "u2.unf"};
    for (const auto& file : expected.files) names.push_back(file.first);
    std::sort(names.begin(), names.end());
    return names;
  }

  TemporaryDirectory directory;
  test::MachineFileSystem files;
  AnalysisDescription description;
  RunParameters parameters;
  RecordingConsole console;
};

// Every quantity and direction: the files, their bytes and the console lines (all of a node
// before the next node's) are those of node-by-node extraction, whatever the groups.
TEST_P(ManyNodesTest, WritesWhatNodeByNodeExtractionWrites) {
  const NodeByNode expected = nodeByNode(directory.path(), description, parameters, GetParam().nodes.size());
  plantOldFiles(expected);

  const ExtractionSummary summary = extract();

  EXPECT_EQ(console.lines, expected.console);
  std::uint64_t lines = 0;
  for (const auto& [name, text] : expected.files) {
    EXPECT_EQ(readTextFile(directory.file(name)), text.empty() ? kOldText : text) << name;
    lines += text.size() / HistoryFile::kLineLength;
  }
  EXPECT_EQ(directory.entries(), expectedEntries(expected));  // no temporary file left
  EXPECT_EQ(summary.files, expected.files.size());
  EXPECT_EQ(summary.lines, lines);
  EXPECT_EQ(summary.bytes, lines * HistoryFile::kLineLength);
}

// u01.unf (or u2.unf) is cut so that it lacks the record of one chosen node at the window's
// last step (and of every later node): the nodes before it are complete, that node's console
// lines come, then the error of its missing record; no other file changes.
TEST_P(ManyNodesTest, AShortResultsFileEndsTheRunWhereNodeByNodeExtractionEnds) {
#ifdef _WIN32
  GTEST_SKIP() << "two cut files times every node cost a minute under Wine; the Windows file system's part of "
                  "the run is WritesWhatNodeByNodeExtractionWrites";
#endif
  const RunCase& c = GetParam();
  const NodeByNode all = nodeByNode(directory.path(), description, parameters, c.nodes.size());
  std::int64_t lastStep = static_cast<std::int64_t>(c.tStart / c.DT);
  while (!(static_cast<float>(lastStep + c.stepFrequency) * c.DT > c.tEnd)) lastStep += c.stepFrequency;
  const std::size_t filesPerNode = all.files.size() / c.nodes.size();

  for (const char* cut : {"u01.unf", "u2.unf"}) {
    const std::uint64_t recordLength = (cut == std::string("u01.unf") ? 32u : 16u) * static_cast<std::uint64_t>(c.dofPerNode);
    for (std::size_t failing = 0; failing < c.nodes.size(); ++failing) {
      SCOPED_TRACE(std::string(cut) + " without node " + std::to_string(c.nodes[failing]));
      SetUp();
      console.lines.clear();
      plantOldFiles(all);
      const std::int32_t node = c.nodes[failing];
      const std::int64_t records = lastStep * c.nodeCount + node - 1;
      std::filesystem::resize_file(directory.file(cut), static_cast<std::uintmax_t>(records) * recordLength);

      EXPECT_EQ(fatalMessage([&] { extract(); }),
                directory.file(cut) + ": the record of node " + std::to_string(node) + " at step " +
                    std::to_string(lastStep) + " lies beyond the end of the file (record " +
                    std::to_string(records + 1) + ", file holds " + std::to_string(records) + " records)");
      const NodeByNode before = nodeByNode(directory.path(), description, parameters, failing + 1);
      EXPECT_EQ(console.lines, before.console);
      for (std::size_t f = 0; f < all.files.size(); ++f) {
        const auto& [name, text] = all.files[f];
        const bool complete = f < failing * filesPerNode && !text.empty();
        EXPECT_EQ(readTextFile(directory.file(name)), complete ? text : kOldText) << name;
      }
      EXPECT_EQ(directory.entries(), expectedEntries(all));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ManyNodesTest,
    ::testing::Values(
        // 12 files a node, at most 30 open: groups of two nodes.
        RunCase{"SeveralGroupsByOpenFiles", 9, 3, 40, 0.0f, 0.39f, 0.01f, 1, {1, 2, 4, 5, 7, 9}, {1 << 20, 1 << 20, 30}},
        // A buffer budget for a few lines a file: one node a group, many flushes.
        RunCase{"SeveralGroupsByBuffers", 6, 2, 50, 0.0f, 0.49f, 0.01f, 1, {2, 3, 6}, {1 << 20, 1200, 1000}},
        // Blocks of 3 steps (6 nodes x 96 bytes each); the window begins and ends inside one.
        RunCase{"WindowStartsAndEndsMidBlock", 6, 3, 60, 0.113f, 0.457f, 0.01f, 1, {1, 3, 6}, {1800, 1 << 20, 1000}},
        // A stride of 9 steps is larger than a block of 2 steps.
        RunCase{"StepFrequencyLargerThanABlock", 4, 3, 80, 0.05f, 0.75f, 0.01f, 9, {2, 4}, {800, 1 << 20, 1000}},
        RunCase{"OneStep", 5, 3, 20, 0.07f, 0.07f, 0.01f, 1, {1, 2, 3, 4, 5}, {1 << 20, 1 << 20, 25}},
        RunCase{"AllSteps", 3, 3, 30, 0.0f, 0.29f, 0.01f, 1, {1, 2, 3}, {}}),
    [](const auto& testParam) { return std::string(testParam.param.name); });

// The results are damaged while the run reads them: one error naming the file, and no old
// history file is lost, none left half written, no temporary file left.
TEST_F(NodeHistoryTest, AResultsFileThatFailsDuringTheRunLeavesTheOldFiles) {
  const struct {
    FileError error;
    std::string message;
  } cases[] = {
      {kShortRead, ": the file ends at byte "},
      {EIO, ": cannot read: " + std::string(std::strerror(EIO))},
  };
  for (const auto& c : cases) {
    storeSteps(10, 10);
    parameters.tEnd = 0.9f;
    parameters.wantDisplacement = parameters.wantAcceleration = true;
    parameters.wantDirection = {true, false, true};
    for (const char* name : {"1x.dep", "1z.dep", "2x.dep", "3z.acc"}) writeTextFile(directory.file(name), kOldText);
    choose({1, 2, 3});
    FaultyFileSystem faulty(files);
    // Within step 4, read by the second read.
    faulty.failReadAt(directory.file("u01.unf"), 4 * static_cast<std::uint64_t>(description.nodeCount) * 96 + 10, c.error);
    ResultsFiles results(faulty, directory.path(), description.nodeCount, description.dofPerNode);
    ExtractionContext context{directory.path(), description, parameters, results, console, false, files};
    context.budget.blockBytes = 3 * 3 * 96;  // three steps a read

    const std::string message = fatalMessage([&] { extractNodeHistories(context); });

    EXPECT_EQ(message.substr(0, directory.file("u01.unf").size() + c.message.size()),
              directory.file("u01.unf") + c.message);
    for (const char* name : {"1x.dep", "1z.dep", "2x.dep", "3z.acc"}) {
      EXPECT_EQ(readTextFile(directory.file(name)), kOldText) << name;
    }
    EXPECT_EQ(directory.entries(), (Lines{"1x.dep", "1z.dep", "2x.dep", "3z.acc", "u01.unf", "u2.unf"}));
  }
}

// Each history file has room for all its lines set aside as it is created, so that its blocks
// come in one piece: exactly its final size, for the steps the window visits.
TEST_F(NodeHistoryTest, EachHistoryFileSetsAsideRoomForExactlyItsLines) {
  storeSteps(10, 10);
  parameters.tStart = 0.15f;
  parameters.tEnd = 0.75f;
  parameters.stepFrequency = 2;
  parameters.wantDisplacement = parameters.wantPhasePlane = true;
  parameters.wantDirection = {true, false, true};
  choose({1, 3});
  FaultyFileSystem faulty(files);
  ResultsFiles results(files, directory.path(), description.nodeCount, description.dofPerNode);
  ExtractionContext context{directory.path(), description, parameters, results, console, false, faulty};

  extractNodeHistories(context);

  Lines reserved;
  for (const std::string& entry : faulty.log()) {
    if (!entry.starts_with("reserve ")) continue;
    // "reserve <temporary> <bytes>"; the temporary's name starts with its target's.
    const std::string bytes = entry.substr(entry.rfind(' ') + 1);
    const std::string_view temporary = fileNameOf(std::string_view(entry).substr(8, entry.rfind(' ') - 8));
    const std::string name(temporary.substr(0, temporary.find(".qtv-")));
    reserved.push_back(name + " " + bytes);
    EXPECT_EQ(std::to_string(std::filesystem::file_size(directory.file(name))), bytes) << name;
  }
  // Steps 1, 3, 5, 7 of 0.1 s: four lines of 32 bytes.
  EXPECT_EQ(reserved, (Lines{"1x.dep 128", "1z.dep 128", "1x.faz 128", "1z.faz 128", "3x.dep 128", "3z.dep 128",
                             "3x.faz 128", "3z.faz 128"}));
}

// Without the node lines (extract --quiet) nothing of a node reaches the console.
TEST_F(NodeHistoryTest, WithoutNodeLinesTheConsoleStaysEmpty) {
  storeSteps(3, 3);
  parameters.tEnd = 0.2f;
  parameters.wantVelocity = true;
  parameters.wantDirection = {false, true, false};
  choose({1, 3});
  ResultsFiles results(files, directory.path(), description.nodeCount, description.dofPerNode);
  ExtractionContext context{directory.path(), description, parameters, results, console, false, files};
  context.nodeLines = false;

  const ExtractionSummary summary = extractNodeHistories(context);

  EXPECT_EQ(console.lines, Lines{});
  EXPECT_EQ(readTextFile(directory.file("3y.vit")),
            line(0.0f, fixtureWord(3, 0, 4)) + line(0.1f, fixtureWord(3, 1, 4)) + line(0.2f, fixtureWord(3, 2, 4)));
  EXPECT_EQ(summary.files, 2u);
  EXPECT_EQ(summary.lines, 6u);
}

}  // namespace
}  // namespace qtv
