/*
 * Tests the extraction of one node's history files against small results files written for each
 * test. The fixture fills u01.unf and u2.unf with known words for a model of 3 nodes with 3
 * directions and runs the extraction in a temporary directory. The tests compare file texts, the
 * directory listing and the recorded console lines. They cover the steps a time window visits, the
 * files each quantity and direction produce, the console text in both languages, and the fatal
 * errors for missing records and for files that cannot be created or replaced.
 */
#include "history/node_history.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "text/number_text.h"
#include "input/results_files_fixture.h"
#include "platform/posix/posix_file_system.h"
#include "platform/program_end.h"

namespace qtv {
namespace {

using test::fixtureWord;
using test::readTextFile;
using test::fatalMessage;
using test::TemporaryDirectory;
using test::writeResultsFile;
using test::writeTextFile;
using Lines = std::vector<std::string>;

// Keeps every written line and prompt in order for comparison; readLine gives no input and
// waitForKey returns at once.
class RecordingConsole : public Console {
 public:
  void writeLine(std::string_view text) override { lines.emplace_back(text); }
  void writePrompt(std::string_view text) override { lines.emplace_back(text); }
  std::optional<std::string> readLine() override { return std::nullopt; }
  void waitForKey() override {}
  Lines lines;
};

// Expected text of one field, formatted by the same formatHistoryField that the written files use.
std::string field(float value) {
  std::string text(kHistoryFieldWidth, '?');
  formatHistoryField(value, text.data());
  return text;
}

std::string line(float first, float second) { return field(first) + field(second) + "\r\n"; }

// Six lines of 42 bytes, 252 in all, which is longer than any file written here. The longest,
// seven lines of two 15-character fields plus CRLF, is 7 * 32 = 224 bytes, so any leftover old
// bytes after a shorter rewrite would show.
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

  // Record counts are steps times the 3 nodes; for example, the expected "file holds 12 records"
  // below comes from storeSteps(4, ...).
  void storeSteps(std::int64_t u01Steps, std::int64_t u2Steps) {
    writeResultsFile(directory.file("u01.unf"), kNodeCount, u01Steps * kNodeCount, 24);
    writeResultsFile(directory.file("u2.unf"), kNodeCount, u2Steps * kNodeCount, 12, -1.0f);
  }

  void extract(std::int32_t node, bool romanian = false) {
    extractIn(directory.path(), node, romanian);
  }

  // The context keeps its defaults: node and file lines go to the console, the default budget
  // applies, and no progress is reported.
  void extractIn(const std::string& historyDirectory, std::int32_t node, bool romanian = false) {
    ResultsFiles results(files, directory.path(), description.dofPerNode);
    ExtractionContext context{historyDirectory, description, parameters, results,
                              console,          romanian,    files};
    extractNodeHistory(context, node);
  }


  TemporaryDirectory directory;
  PosixFileSystem files;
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
// lines of exactly the visited steps (or keeps its old content when none is visited).
TEST_P(StepWindowTest, VisitsTheStepsOfTheWindow) {
  // Ten stored steps cover every window below, so no case can stop on a missing record.
  const WindowCase& c = GetParam();
  storeSteps(10, 10);
  description.DT = c.DT;
  parameters.tStart = c.tStart;
  parameters.tEnd = c.tEnd;
  parameters.stepFrequency = c.stepFrequency;
  parameters.wantDisplacement = true;
  parameters.wantDirection = {true, false, false};
  // The old content is longer than any case's new text: a case with steps must replace it wholly,
  // and a case without steps must leave it as it is.
  writeTextFile(directory.file("2x.dep"), kOldText);

  extract(2);

  std::string expected;
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    expected += std::string(c.timeFields[i]) + field(fixtureWord(2, c.steps[i], 0)) + "\r\n";
  }
  EXPECT_EQ(readTextFile(directory.file("2x.dep")), c.steps.empty() ? kOldText : expected);
}

// FirstStepBeforeTStart expects to begin at step 2, time 0.2, which is below tStart 0.25.
// EveryOtherStep keeps steps 0, 2 and 4 of steps 0..5 at DT 0.02. The expected times show float
// rounding, such as 9.9999994E-02 for step 5 at DT 0.02. Values below 0.1, zero included, are
// written with an exponent, and 0.1 and above in fixed form.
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
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NodeHistoryTest, AWindowWithoutStepKeepsOldFilesAndCreatesMissingOnesEmpty) {
  storeSteps(10, 10);
  parameters.tStart = 0.5f;
  parameters.tEnd = 0.2f;
  parameters.wantVelocity = true;
  parameters.wantDirection = {true, true, false};
  writeTextFile(directory.file("1x.vit"), kOldText);

  extract(1);

  EXPECT_EQ(readTextFile(directory.file("1x.vit")), kOldText);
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

  // Console order is quantity by quantity, then direction; phase-plane paths are indented and
  // carry no direction letter.
  const std::string d = directory.path() + "/";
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
  } files[] = {
      {"2x.dep", t0 + "   200.0000    \r\n" + t1 + "   201.0000    \r\n"},
      {"2z.dep", t0 + "   200.2500    \r\n" + t1 + "   201.2500    \r\n"},
      {"2x.vit", t0 + "   200.3750    \r\n" + t1 + "   201.3750    \r\n"},
      {"2z.vit", t0 + "   200.6250    \r\n" + t1 + "   201.6250    \r\n"},
      {"2x.faz", "   200.0000       200.3750    \r\n   201.0000       201.3750    \r\n"},
      {"2z.faz", "   200.2500       200.6250    \r\n   201.2500       201.6250    \r\n"},
      {"2x.acc", t0 + "  -200.0000    \r\n" + t1 + "  -201.0000    \r\n"},
      {"2z.acc", t0 + "  -200.2500    \r\n" + t1 + "  -201.2500    \r\n"},
  };
  for (const auto& file : files) {
    EXPECT_EQ(readTextFile(directory.file(file.name)), file.text) << file.name;
  }
  // Eight history files plus the two results files.
  EXPECT_EQ(directory.entries().size(), 10u);
}

TEST_F(NodeHistoryTest, RomanianFlagChangesTheNodeLines) {
  storeSteps(2, 2);
  parameters.tEnd = 0.1f;
  parameters.wantDisplacement = parameters.wantPhasePlane = true;
  parameters.wantDirection = {false, true, false};

  extract(3, true);

  const std::string d = directory.path() + "/";
  // Only the node line and the working line change language; the path lines keep their form.
  EXPECT_EQ(console.lines, (Lines{" Nodul 3:", " y: " + d + "3y.dep", "    " + d + "3y.faz",
                                  " * Lucrez pentru nodul 3 ..."}));
}

// Only accelerations: u01.unf holds no record and is never read.
TEST_F(NodeHistoryTest, AccelerationAloneReadsOnlyU2) {
  // u01.unf holds no record, so the run can succeed only if it is never read; the expected values
  // are negated u2 words of node 1, word 2 (Z).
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
  // The .faz line pairs u01 word 0 (displacement X) with word 3 (velocity X), because there are
  // three directions.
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
  // With no quantity wanted nothing is read, so empty results files cause no error, and no history
  // file appears.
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
  // tEnd 0.1 needs step 1, but u2.unf holds one step for 3 nodes, which is 3 records; the expected
  // record 5 is step 1 times 3 nodes plus node 2.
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

  // Steps 0..5 are needed, but u01.unf holds 4 steps, or 12 records; node 2 at step 4 is record
  // 4*3+2 = 14. Afterwards 2x.dep is unchanged and no 2x.acc exists.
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

  // The missing directory makes creating 2x.dep fail, so the console holds only the node line,
  // since a path line is written only after its file is created.
  EXPECT_EQ(fatalMessage([&] { extractIn(missing, 2); }),
            missing + "/2x.dep: cannot create: No such file or directory");
  EXPECT_EQ(console.lines, Lines{" Node 2:"});
}

// A folder in the place of one of the node's files: the error comes before any file of the
// node is replaced.
TEST_F(NodeHistoryTest, ANodeWhoseFileIsTakenByAFolderKeepsAllItsOldFiles) {
  storeSteps(11, 11);
  parameters.wantDisplacement = parameters.wantVelocity = true;
  parameters.wantDirection = {true, true, false};
  for (const char* name : {"3x.dep", "3x.vit", "3y.dep"}) writeTextFile(directory.file(name), kOldText);
  // 3y.vit comes last in both creation and close order, so the old texts of the other three show
  // that none was replaced before the failure.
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
  // 10000 nodes and 10000 records make one step per results file; the expected single line is step
  // 0 at time 0.
  description.nodeCount = 10000;
  writeResultsFile(directory.file("u01.unf"), 10000, 10000, 24);
  writeResultsFile(directory.file("u2.unf"), 10000, 10000, 12);
  parameters.wantDisplacement = true;
  parameters.wantDirection = {false, true, false};

  extract(10000);

  EXPECT_EQ(readTextFile(directory.file("10000y.dep")), line(0.0f, fixtureWord(10000, 0, 1)));
  EXPECT_EQ(console.lines[0], " Node 10000:");
}

}  // namespace
}  // namespace qtv
