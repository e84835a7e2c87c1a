// The built qtv as a script meets it: the version, the help, option values, node ranges, the
// error lines, and what `qtv info` tells about the results files.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "process.h"
#include "run_qtv.h"
#include "work_directory_fixture.h"

namespace qtv {
namespace {

using test::CaseShape;
using test::runQtv;
using test::WorkDirectoryFixture;

TEST(CommandLine, VersionComesFromTheProject) {
  const auto result = runQtv({"--version"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.standardOutput, std::string("qtv ") + QTV_EXPECTED_VERSION + "\n");

  // Anything beside it is a usage error, not a version printed over it.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--version", "extra"}, {"--version", "info", "."}, {"extra", "--version"}}) {
    const auto refused = runQtv(arguments);
    EXPECT_EQ(refused.status, 2) << arguments[1];
    EXPECT_EQ(refused.standardOutput, "") << arguments[1];
    EXPECT_EQ(refused.standardError.substr(0, 5), "qtv: ") << refused.standardError;
  }
}

TEST(CommandLine, EveryErrorLineStartsWithTheProgramsNameAndWhatItConcerns) {
  WorkDirectoryFixture work;
  work.writeCase(CaseShape{.nodeCount = 5, .restrainedNodes = {1}});
  WorkDirectoryFixture noResults;
  noResults.writeCase(CaseShape{});
  std::filesystem::remove(noResults.file("u2.unf"));
  WorkDirectoryFixture oneDof;
  oneDof.writeCase(CaseShape{.nodeCount = 5, .dofPerNode = 1, .restrainedNodes = {1}});
  // A work directory whose name would set a terminal's title.
  const std::string oddName = work.file("w\x1b]0;X\a");
  std::filesystem::create_directory_symlink(work.path(), oddName);
  const std::string oddShown = work.file("w\\x1b]0;X\\x07");
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string firstLine;
  } cases[] = {
      {{"extract", work.path(), "--nodes", "-3"}, 2, "qtv: --nodes: '-3': a node number must be positive"},
      // Ranges far beyond the model are refused before they are counted out.
      {{"extract", work.path(), "--nodes", "2147483647-2147483647"}, 2,
       "qtv: --nodes: '2147483647-2147483647': the last node is 5"},
      {{"extract", work.path(), "--nodes", "1-2147483647"}, 2, "qtv: --nodes: '1-2147483647': the last node is 5"},
      {{"extract", work.path(), "--nodes", "1-10000000"}, 2, "qtv: --nodes: '1-10000000': the last node is 5"},
      {{"extract", work.path(), "--nodes", "1"}, 2, "qtv: --nodes: node 1 is not offered by the node list"},
      {{"extract", work.path(), "--nodes", "2", "--quantities", "d,speed"}, 2,
       "qtv: --quantities: unknown name 'speed' in 'd,speed'"},
      {{"extract", work.path(), "--nodes", "2", "--every", "0"}, 2,
       "qtv: --every: Step Frequency must be a positive integer!"},
      {{"extract", work.path(), "--nodes", "2", "--colour", "red"}, 2,
       "qtv: The following arguments were not expected: red --colour"},
      {{"extract", work.path()}, 2, "qtv: --nodes is required"},
      {{"extract", noResults.path(), "--nodes", "2"}, 1,
       "qtv: " + noResults.file("u2.unf") + ": cannot open: No such file or directory"},
      {{"info", work.file("nowhere")}, 1,
       "qtv: " + work.file("nowhere") + "/comdin.dat: cannot open: No such file or directory"},
      // The user's text is echoed with the bytes a terminal would act on escaped.
      {{"extract", work.path(), "--nodes", "\x1b[31m"}, 2, "qtv: --nodes: '\\x1b[31m': not a node number"},
      {{"peaks", work.path(), "--nodes", "2,\a"}, 2, "qtv: --nodes: '\\x07': not a node number"},
      {{"plot", work.path(), "--nodes", "\x1b[2J", "-o", "p.png"}, 2, "qtv: --nodes: '\\x1b[2J': not a node number"},
      {{"extract", work.path(), "--nodes", "2", "--format", "x\x1b[2J"}, 2,
       "qtv: --format: x\\x1b[2J not in {history,csv}"},
      {{"extract", work.path(), "--nodes", "2", "--\x1b[2J"}, 2,
       "qtv: The following argument was not expected: --\\x1b[2J"},
      {{"plot", work.path(), "--nodes", "2", "-o", "p\x1b[2J.jpg"}, 2,
       "qtv: -o: 'p\\x1b[2J.jpg' does not end in .png, .svg or .pdf"},
      {{"plot", work.path(), "--nodes", "2", "-o", "p.png", "--size", "9\x1b[2J"}, 2,
       "qtv: --size: '9\\x1b[2J' is not WIDTHxHEIGHT with each 16 to 20000"},
      {{"view", oddName}, 1,
       "qtv: view: no display to open a window on; draw the histories into a file instead: qtv plot " + oddShown +
           " --nodes ... -o plot.png"},
      // view takes plot's choices, checked before any window.
      {{"view", oddName, "--nodes", "2", "--quantities", "d,a", "--directions", "x"}, 1,
       "qtv: view: no display to open a window on; draw the histories into a file instead: qtv plot " + oddShown +
           " --nodes ... -o plot.png"},
      // --follow takes the same choices and --limit as peaks --follow; --limit needs it.
      {{"view", "--follow", oddName, "--nodes", "2", "--limit", "a=9.81"}, 1,
       "qtv: view: no display to open a window on; draw the histories into a file instead: qtv plot " + oddShown +
           " --nodes ... -o plot.png"},
      {{"view", "--follow", work.path(), "--limit", "a=-1"}, 2, "qtv: --limit: '-1' is not a positive number"},
      {{"view", work.path(), "--limit", "a=1"}, 2, "qtv: --limit requires --follow"},
      {{"view", oneDof.path(), "--directions", "z"}, 2,
       "qtv: --directions: z needs three degrees of freedom per node; this model has 1"},
      // A model with one degree of freedom per node has x only.
      {{"peaks", oneDof.path(), "--nodes", "2", "--directions", "x,y"}, 2,
       "qtv: --directions: y needs two degrees of freedom per node; this model has 1"},
      {{"plot", oneDof.path(), "--nodes", "2", "--directions", "z", "-o", "p.png"}, 2,
       "qtv: --directions: z needs three degrees of freedom per node; this model has 1"},
  };
  for (const auto& c : cases) {
    const auto result = runQtv(c.arguments);
    EXPECT_EQ(result.status, c.status) << c.firstLine;
    EXPECT_EQ(result.standardError.substr(0, result.standardError.find('\n')), c.firstLine);
    // A usage error adds where to find help; nothing else follows.
    std::istringstream lines(result.standardError);
    std::string line;
    for (int index = 0; std::getline(lines, line); ++index) {
      if (index > 0) {
        EXPECT_EQ(line, "Run with --help for more information.") << c.firstLine;
      }
    }
  }
  EXPECT_EQ(work.historyFiles(), std::vector<std::string>{oddName.substr(work.path().size() + 1)});
  EXPECT_FALSE(std::filesystem::exists("p.png"));
}

TEST(CommandLine, OptionValuesIgnoreCaseAndBlanksAfterCommas) {
  WorkDirectoryFixture work;
  work.writeCase(CaseShape{.nodeCount = 5, .restrainedNodes = {1}});
  const auto result =
      runQtv({"extract", work.path(), "--nodes", "2, 4", "--quantities", "D, Velocity", "--directions", "X, y"});
  EXPECT_EQ(result.status, 0) << result.standardError;
  EXPECT_EQ(work.historyFiles(), (std::vector<std::string>{"2x.dep", "2x.vit", "2y.dep", "2y.vit", "4x.dep",
                                                          "4x.vit", "4y.dep", "4y.vit"}));
  const auto all = runQtv({"extract", work.path(), "--nodes", "ALL", "--directions", "Z"});
  EXPECT_EQ(all.status, 0) << all.standardError;
  for (const char* name : {"2z.dep", "3z.dep", "4z.dep", "5z.dep"}) EXPECT_TRUE(work.exists(name)) << name;
  const auto csv = runQtv({"extract", work.path(), "--nodes", "3", "--format", "CSV"});
  EXPECT_EQ(csv.status, 0) << csv.standardError;
  EXPECT_TRUE(work.exists("3.csv"));
}

// TT = 1234.5675 shows as 1234.568 in the dialog's End Time, which lies beyond TT: the default
// End Time is corrected with its notice, and the help says what the default is.
TEST(CommandLine, TheDefaultEndTimeIsTheDialogsAndItsNoticeStays) {
  const auto help = runQtv({"extract", "--help"});
  EXPECT_NE(help.standardOutput.find("End Time as first shown in the dialog: TT to 7 digits"), std::string::npos)
      << help.standardOutput;

  WorkDirectoryFixture work;
  work.writeCase(CaseShape{.nodeCount = 2, .DT = "250", .TT = "1234.5675", .stepCount = 6, .storedSteps = 6});
  const auto result = runQtv({"extract", work.path(), "--nodes", "2"});
  EXPECT_EQ(result.status, 0) << result.standardError;
  EXPECT_EQ(result.standardOutput.substr(0, result.standardOutput.find('\n')),
            " * tEnd = 1.235E+03 can not be > TT =    1.234568E+03(Response Time).");
}

// `info` judges the results files against the steps an extraction of the whole analysis reads
// (0 to TT as the dialog first shows it), not against the step count comdin.dat states: where
// the two disagree, `info` and `extract` still agree.
TEST(InfoEndToEnd, AgreesWithExtractWhereTTAndTheStepCountDisagree) {
  const struct {
    const char* name;
    CaseShape shape;
    const char* results;  // info's results lines
  } cases[] = {
      {"StepCountBelowTheWindow",
       CaseShape{.nodeCount = 2, .dofPerNode = 1, .DT = "0.1", .TT = "0.5", .stepCount = 4, .storedSteps = 4},
       "Results: u01.unf holds 4 of 6 steps: an extraction would fail\n"
       "Results: u2.unf holds 4 of 6 steps: an extraction would fail\n"},
      {"StepCountAboveTheWindow",
       CaseShape{.nodeCount = 2, .dofPerNode = 1, .DT = "0.1", .TT = "0.5", .stepCount = 9, .storedSteps = 6},
       "Results: u01.unf holds 6 of 6 steps\nResults: u2.unf holds 6 of 6 steps\n"},
      // TT to 7 digits is 1, below TT and below the time of step 1.
      {"EndTimeShownBelowTT",
       CaseShape{.nodeCount = 2, .dofPerNode = 1, .DT = "1.0000001", .TT = "1.0000001", .stepCount = 2,
                 .storedSteps = 1},
       "Results: u01.unf holds 1 of 1 steps\nResults: u2.unf holds 1 of 1 steps\n"},
  };
  for (const auto& c : cases) {
    WorkDirectoryFixture work;
    work.writeCase(c.shape);
    const auto info = runQtv({"info", work.path()});
    EXPECT_EQ(info.status, 0) << c.name << info.standardError;
    EXPECT_NE(info.standardOutput.find(c.results), std::string::npos) << c.name << "\n" << info.standardOutput;
    const bool complete = info.standardOutput.find("would fail") == std::string::npos;
    const auto json = nlohmann::ordered_json::parse(runQtv({"info", work.path(), "--json"}).standardOutput);
    EXPECT_EQ(json.back()[0]["complete"], complete) << c.name;
    const auto extract = runQtv({"extract", work.path(), "--nodes", "all", "-q", "d,a", "--quiet"});
    EXPECT_EQ(extract.status, complete ? 0 : 1) << c.name << extract.standardError;
  }
}

// A model of 20,000 nodes whose nodes 1, 7 and 20000 are restrained.
TEST(InfoEndToEnd, NodeListsAsRangesAndWhatTheResultsFilesHold) {
  WorkDirectoryFixture work;
  work.writeCase(CaseShape{.nodeCount = 20000, .dofPerNode = 1, .restrainedNodes = {1, 7, 20000}, .TT = "0.2",
                           .stepCount = 3, .storedSteps = 3});
  const auto whole = runQtv({"info", work.path()});
  EXPECT_EQ(whole.status, 0) << whole.standardError;
  for (const char* line : {"\nRestrained nodes: 3 (1,7,20000)\n", "\nNodes offered for selection: 19997 (2-6,8-19999)\n",
                           "\nResults: u01.unf holds 3 of 3 steps\nResults: u2.unf holds 3 of 3 steps\n"}) {
    EXPECT_NE(whole.standardOutput.find(line), std::string::npos) << line << whole.standardOutput;
  }

  // One step and a bit of u01.unf, no u2.unf: reported, and still a readable description.
  work.truncate("u01.unf", 20000 * 32 + 100);
  std::filesystem::remove(work.file("u2.unf"));
  const auto cut = runQtv({"info", work.path()});
  EXPECT_EQ(cut.status, 0) << cut.standardError;
  EXPECT_NE(cut.standardOutput.find("\nResults: u01.unf holds 1 of 3 steps: an extraction would fail\n"
                                    "Results: u2.unf missing: an extraction would fail\n"),
            std::string::npos)
      << cut.standardOutput;

  const auto json = runQtv({"info", work.path(), "--json"});
  ASSERT_EQ(json.status, 0) << json.standardError;
  const auto record = nlohmann::ordered_json::parse(json.standardOutput);
  // The 44 fields of the description, the 7 words of the model, then the results check.
  EXPECT_EQ(record.size(), 52u);
  EXPECT_EQ(record["restrained"], nlohmann::json::parse("[[1, 1], [7, 7], [20000, 20000]]"));
  EXPECT_EQ(record["offered"], nlohmann::json::parse("[[2, 6], [8, 19999]]"));
  EXPECT_EQ(record["nodeCount"], 20000);
  EXPECT_EQ(record["languageText"], "E");
  EXPECT_EQ(record.back()[0]["stepsHeld"], 1);
  EXPECT_EQ(record.back()[0]["size"], 20000 * 32 + 100);
  EXPECT_EQ(record.back()[1]["present"], false);
  EXPECT_EQ(record.back()[1]["summary"], "u2.unf missing");
}

}  // namespace
}  // namespace qtv
