/*
 * Tests `qtv info` on descriptions built in memory and on a comdin.dat written to a temporary
 * directory. The summary tests compare whole lines, including node lists cut to a width. The JSON
 * tests parse the output and check the key order, the number and text formats, non-finite and
 * subnormal reals, and the per-node rows. The last tests cover reading from disk, the FatalError
 * once comdin.dat is gone, and how a path naming comdin.dat resolves to its work directory.
 */
#include "commands/info_command.h"

#include "commands/output_width.h"

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "machine_file_system.h"
#include "text/fixed_text.h"
#include "platform/program_end.h"
#include "flush_to_zero_scope.h"
#include "temporary_directory.h"

namespace qtv {
namespace {

// Six nodes with two degrees of freedom: nodes 1, 2 and 6 fully restrained, node 3 half.
AnalysisDescription sampleDescription() {
  AnalysisDescription d;
  d.nodeCount = 6;
  d.restraintLineCount = 4;
  d.dofPerNode = 2;
  // The summary test expects nodes 1, 2 and 6 restrained and 3 to 5 offered. So node 2's -1 code
  // counts with the 1s, while node 3's single 0 leaves it offered. Nodes 4 and 5 have no line at
  // all.
  d.restraintCode = {{1, {1, 1}}, {2, {1, -1}}, {3, {0, 1}}, {6, {1, 1}}};
  d.nodeDofValue = {{1, {0.5f, 0}}, {6, {0, 2.5f}}};
  d.DT = 0.01f;
  d.TT = 10.0f;
  // 1001 steps at DT 0.01 give the summary's "t = 0 to 10 s": 1000 intervals of 0.01.
  d.stepCount = 1001;
  // A Romanian language text makes the summary say "Language: Romanian".
  d.languageText = fixedField("ro", kShortTextLength);
  return d;
}

std::string summaryOf(const AnalysisDescription& d, const std::vector<ResultsFileExtent>& results = {},
                      std::size_t width = kNarrowWidth) {
  std::ostringstream out;
  // Every summary names the work directory "/w", so the expected texts can start with it.
  writeInfoSummary("/w", d, results, width, out);
  return out.str();
}

std::string jsonOf(const AnalysisDescription& d, const std::vector<ResultsFileExtent>& results = {}) {
  std::ostringstream out;
  writeInfoJson(d, results, out);
  return out.str();
}

// u01.unf whole, u2.unf cut short.
std::vector<ResultsFileExtent> someResults() {
  // The JSON test reads these as stepsHeld and stepsExpected: the first file holds all 1001 steps
  // of 384 bytes, 384384 bytes in all, and the second only 434.
  ResultsFileExtent whole{"u01.unf", true, "", 384384, 384, 1001, 1001};
  ResultsFileExtent cut{"u2.unf", true, "", 83400, 192, 434, 1001};
  return {whole, cut};
}

TEST(InfoCommand, Summary) {
  EXPECT_EQ(summaryOf(sampleDescription()),
            "Work directory: /w\n"
            "Nodes: 6\n"
            "Degrees of freedom per node: 2\n"
            "DT: 0.01\n"
            "TT: 10\n"
            "Steps: 1001 (t = 0 to 10 s)\n"
            "Restrained nodes: 3 (1-2,6)\n"
            "Nodes offered for selection: 3 (3-5)\n"
            "Language: Romanian\n");
  // Each results file gets a line after the language, and only the short one carries the warning.
  const std::string withResults = summaryOf(sampleDescription(), someResults());
  EXPECT_NE(withResults.find("Language: Romanian\n"
                             "Results: u01.unf holds 1001 of 1001 steps\n"
                             "Results: u2.unf holds 434 of 1001 steps: an extraction would fail\n"),
            std::string::npos)
      << withResults;
}

TEST(InfoCommand, SummaryEdgeCases) {
  // No degrees of freedom: no node is restrained and none is offered.
  AnalysisDescription noDofs;
  noDofs.nodeCount = 3;
  // 5e-4 as a float prints as its short decimal 0.0005.
  noDofs.DT = 5e-4f;
  // The lowest int32 step count stores no steps, so the summary shows 0 and quotes the raw count.
  noDofs.stepCount = -2147483647 - 1;
  EXPECT_EQ(summaryOf(noDofs),
            "Work directory: /w\n"
            "Nodes: 3\n"
            "Degrees of freedom per node: 0\n"
            "DT: 0.0005\n"
            "TT: 0\n"
            "Steps: 0 (stepCount -2147483648)\n"
            "Restrained nodes: 0\n"
            "Nodes offered for selection: 0\n"
            "Language: English\n");

  AnalysisDescription single = sampleDescription();
  // Single-node ranges are written without a dash, and node 1, with a 0 code, is offered.
  single.restraintCode = {{1, {0, 1}}, {2, {1, 1}}, {4, {1, 1}}, {6, {1, 1}}};
  const std::string summary = summaryOf(single);
  EXPECT_NE(summary.find("Restrained nodes: 3 (2,4,6)\n"), std::string::npos) << summary;
  EXPECT_NE(summary.find("Nodes offered for selection: 3 (1,3,5)\n"), std::string::npos) << summary;
}

// DT and TT read as the history files show times: no float artefacts.
TEST(InfoCommand, TimesReadAsTheHistoryFilesShowThem) {
  AnalysisDescription d = sampleDescription();
  d.DT = 0.005f;
  d.TT = 0.1f;  // 0.099999994 as a float
  const std::string summary = summaryOf(d);
  EXPECT_NE(summary.find("DT: 0.005\nTT: 0.1\n"), std::string::npos) << summary;
}

// A model that restrains every sixth node: each list is cut to keep its line within the width
// and says how many nodes it leaves out; --wide keeps every node, and so does --json.
TEST(InfoCommand, LongNodeListsFitTheWidth) {
  AnalysisDescription d = sampleDescription();
  d.nodeCount = 6000;
  d.restraintCode.clear();
  // This gives 1000 restrained nodes, each its own range, and 5000 offered nodes in ranges of five
  // between them.
  for (std::int32_t node = 6; node <= d.nodeCount; node += 6) d.restraintCode[node] = {1, 1};
  const struct {
    std::size_t width;
    const char* restrained;
    const char* offered;
  } cases[] = {
      // One more range would make 81 characters.
      {80, "Restrained nodes: 1000 (6,12,18,24,30,36,42,48,54,60,66,72,78,84,90 +985 more)",
       "Nodes offered for selection: 5000 (1-5,7-11,13-17,19-23,25-29,31-35 +4970 more)"},
      {100, "Restrained nodes: 1000 (6,12,18,24,30,36,42,48,54,60,66,72,78,84,90,96,102,108,114,120 +980 more)",
       "Nodes offered for selection: 5000 (1-5,7-11,13-17,19-23,25-29,31-35,37-41,43-47,49-53 +4955 more)"},
  };
  // At width 80 the restrained list holds 15 ranges and leaves 1000 - 15 = 985 out. The offered
  // list holds 6 ranges of 5 and leaves 5000 - 30 = 4970 out.
  for (const auto& c : cases) {
    std::istringstream lines(summaryOf(d, someResults(), c.width));
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);) {
      // Every line, the results lines included, must fit the width.
      EXPECT_LE(line.size(), c.width) << line;
      all.push_back(line);
    }
    // Nine summary lines plus one per results file; the node lists are the seventh and the eighth.
    ASSERT_EQ(all.size(), 11u);
    EXPECT_EQ(all[6], c.restrained);
    EXPECT_EQ(all[7], c.offered);
  }
  // kWholeLines writes every range, so each list ends with its last nodes.
  const std::string whole = summaryOf(d, {}, kWholeLines);
  EXPECT_NE(whole.find(",5988,5994,6000)\n"), std::string::npos);
  EXPECT_NE(whole.find(",5983-5987,5989-5993,5995-5999)\n"), std::string::npos);
  // The JSON lists every range uncut: 1000 single-node restrained ranges, and 1000 offered ranges
  // ending with 5995 to 5999.
  const auto json = nlohmann::json::parse(jsonOf(d));
  EXPECT_EQ(json["restrained"].size(), 1000u);
  EXPECT_EQ(json["offered"].size(), 1000u);
  EXPECT_EQ(json["offered"][999], nlohmann::json::parse("[5995, 5999]"));
}

// A description that declares 2e9 nodes and restrains a few: the JSON is as small as its lines,
// the node lists ranges.
TEST(InfoCommand, JsonOfAHugeNodeCountStaysSmall) {
  AnalysisDescription d = sampleDescription();
  d.nodeCount = 2000000000;
  // Node 40 has a 0 code, so it stays inside the offered range 3 to 1999999998.
  d.restraintCode = {{1, {1, 1}}, {2, {1, 1}}, {40, {0, 1}}, {1999999999, {1, 1}}};
  const std::string text = jsonOf(d);
  // Far below the size of any output that spelled out 2e9 nodes one by one.
  EXPECT_LT(text.size(), 4000u);
  const auto json = nlohmann::json::parse(text);
  EXPECT_EQ(json["nodes"], 2000000000);
  EXPECT_EQ(json["restrained"], nlohmann::json::parse("[[1, 2], [1999999999, 1999999999]]"));
  EXPECT_EQ(json["offered"], nlohmann::json::parse("[[3, 1999999998], [2000000000, 2000000000]]"));
  EXPECT_EQ(json["restraintCode"],
            nlohmann::json::parse(R"({"1": [1, 1], "2": [1, 1], "40": [0, 1], "1999999999": [1, 1]})"));
}

// The model in the words scripts use: the stored steps and the time of the last, as every
// other output counts and writes them.
TEST(InfoCommand, JsonSaysTheModelInTheWordsScriptsUse) {
  AnalysisDescription d = sampleDescription();
  d.DT = 0.005f;
  // The expected duration matches (steps - 1) × DT: 6000 × 0.005 = 30.
  d.stepCount = 6001;
  auto json = nlohmann::json::parse(jsonOf(d));
  EXPECT_EQ(json["nodes"], 6);
  EXPECT_EQ(json["dof"], 2);
  EXPECT_EQ(json["dt"].get<double>(), 0.005);
  EXPECT_EQ(json["steps"], 6001);
  EXPECT_EQ(json["stepCount"], 6001);
  EXPECT_EQ(json["duration"].get<double>(), 30.0);
  EXPECT_EQ(json["restrained"], nlohmann::json::parse("[[1, 2], [6, 6]]"));
  EXPECT_EQ(json["offered"], nlohmann::json::parse("[[3, 5]]"));
  d.stepCount = 1738;  // the last step's float time is 8.684999
  // The duration is written as the shortest text, 8.685, not with the float's longer digits.
  EXPECT_NE(jsonOf(d).find("\"duration\": 8.685,"), std::string::npos);
  d.stepCount = 0;
  // With no steps and a NaN DT, steps is 0 and the duration null, rather than text a JSON parser
  // rejects.
  d.DT = std::numeric_limits<float>::quiet_NaN();
  json = nlohmann::json::parse(jsonOf(d));
  EXPECT_EQ(json["steps"], 0);
  EXPECT_TRUE(json["duration"].is_null());
}

TEST(InfoCommand, JsonHoldsEveryFieldInFileOrder) {
  AnalysisDescription d = sampleDescription();
  d.group4Real5 = 7.038531e-26f;
  d.group5Real2 = std::bit_cast<float>(0x0002213du);  // subnormal, shortest text 1.95595e-40
  d.group8Table3[24] = -3.4028235e38f;
  d.group10Ints = {1, 2, 3, 4, -5};
  // Quotes, a backslash and a tab must come out escaped and read back unchanged. Leading blanks
  // stay, while fixedField's trailing padding goes.
  d.longText2 = fixedField("  say \"hi\" \\ tab\t end", kLongTextLength);
  d.shortText1 = fixedField("\xe3\x6e", kShortTextLength);  // not UTF-8
  const std::string text = jsonOf(d, someResults());

  // Reals are the shortest texts of their floats, which a double's text is not always.
  EXPECT_NE(text.find("\n  \"DT\": 0.01,\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\"group4Real5\": 7.038531e-26,"), std::string::npos) << text;
  EXPECT_NE(text.find("\"group5Real2\": 1.95595e-40,"), std::string::npos) << text;
  // Rows are written one per line, keyed by the node number as text, and keep the -1 code.
  EXPECT_NE(text.find("\"restraintCode\": {\n    \"1\": [1, 1],\n    \"2\": [1, -1],\n"), std::string::npos)
      << text;

  // ordered_json keeps the keys as written, so their order can be compared.
  const nlohmann::ordered_json json = nlohmann::ordered_json::parse(text);
  std::vector<std::string> keys;
  for (const auto& item : json.items()) keys.push_back(item.key());
  // The description's fields in file order, then the script words, then resultsFiles.
  const std::vector<std::string> expectedKeys = {"nodeCount",
                                                 "restraintLineCount",
                                                 "valueLineCount",
                                                 "group1Int4",
                                                 "dofPerNode",
                                                 "group1Int6",
                                                 "group1Int7",
                                                 "group1Int8",
                                                 "restraintCode",
                                                 "nodeDofValue",
                                                 "group4Int1",
                                                 "DT",
                                                 "TT",
                                                 "group4Int4",
                                                 "group4Real5",
                                                 "group4Int6",
                                                 "group4Real7",
                                                 "group5Int1",
                                                 "group5Real2",
                                                 "group5Real3",
                                                 "stepCount",
                                                 "group6Real1",
                                                 "group6Real2",
                                                 "group6Real3",
                                                 "group6Real4",
                                                 "group6Int5",
                                                 "group7Vector1",
                                                 "group7Vector2",
                                                 "group7Vector3",
                                                 "group8Table1",
                                                 "group8Table2",
                                                 "group8Table3",
                                                 "group9Table1",
                                                 "group9Table2",
                                                 "group9Table3",
                                                 "group10Reals",
                                                 "group10Ints",
                                                 "longText1",
                                                 "longText2",
                                                 "longText3",
                                                 "shortText1",
                                                 "shortText2",
                                                 "shortText3",
                                                 "languageText",
                                                 "nodes",
                                                 "dof",
                                                 "dt",
                                                 "steps",
                                                 "duration",
                                                 "restrained",
                                                 "offered",
                                                 "resultsFiles"};
  EXPECT_EQ(keys, expectedKeys);
  EXPECT_EQ(json["resultsFiles"][0]["complete"], true);
  EXPECT_EQ(json["resultsFiles"][1]["stepsHeld"], 434);
  EXPECT_EQ(json["resultsFiles"][1]["complete"], false);
  EXPECT_EQ(json["resultsFiles"][1]["summary"], "u2.unf holds 434 of 1001 steps");

  EXPECT_EQ(json["nodeCount"], 6);
  EXPECT_EQ(json["restraintCode"].size(), 4u);
  EXPECT_EQ(json["restraintCode"]["3"], nlohmann::json::parse("[0, 1]"));
  EXPECT_EQ(json["nodeDofValue"]["6"][1].get<double>(), 2.5);
  EXPECT_EQ(json["stepCount"], 1001);
  // All 25 table entries are written, even though only the third table has a value set.
  EXPECT_EQ(json["group8Table1"].size(), 25u);
  EXPECT_EQ(json["group8Table3"][24].get<double>(), -3.4028235e38);
  EXPECT_EQ(json["group10Ints"][4], -5);
  // An unset long text comes out as the empty string.
  EXPECT_EQ(json["longText1"], "");
  EXPECT_EQ(json["longText2"], "  say \"hi\" \\ tab\t end");
  // The byte that is not UTF-8 turns into the replacement character, while the byte after it
  // stays.
  EXPECT_EQ(json["shortText1"], "\xef\xbf\xbdn");
  EXPECT_EQ(json["languageText"], "ro");
}

TEST(InfoCommand, JsonOfArraysWithoutDegreesOfFreedom) {
  // A default description has no degrees of freedom, so both row objects are empty.
  AnalysisDescription d;
  d.nodeCount = 4;
  const nlohmann::json json = nlohmann::json::parse(jsonOf(d));
  EXPECT_EQ(json["restraintCode"], nlohmann::json::object());
  EXPECT_EQ(json["nodeDofValue"], nlohmann::json::object());
}

// A malformed description may hold reals that are not finite; JSON has no text for them, so
// each is null, and a strict reader takes the whole object. A subnormal keeps its value in the
// flush-to-zero mode the program runs in.
TEST(InfoCommand, JsonRealsThatAreNotFiniteAreNull) {
  AnalysisDescription d = sampleDescription();
  d.DT = std::numeric_limits<float>::quiet_NaN();
  d.TT = std::numeric_limits<float>::infinity();
  d.group4Real5 = -std::numeric_limits<float>::infinity();
  d.group5Real2 = std::bit_cast<float>(0x0002213du);
  d.group7Vector1 = {1, std::numeric_limits<float>::quiet_NaN(), 3.4028235e38f};
  d.nodeDofValue[6][0] = -std::numeric_limits<float>::infinity();
  std::string text;
  {
    const test::FlushToZeroScope mode;
    // The assertion makes sure the mode is really on while the subnormal is written. Its bits must
    // still round-trip exactly below.
    ASSERT_TRUE(test::subnormalsReadAsZero());
    text = jsonOf(d);
  }
  nlohmann::json json;
  // Parsing must succeed, so no text for infinity or NaN may appear anywhere.
  ASSERT_NO_THROW(json = nlohmann::json::parse(text)) << text;
  EXPECT_TRUE(json["DT"].is_null());
  EXPECT_TRUE(json["TT"].is_null());
  EXPECT_TRUE(json["group4Real5"].is_null());
  EXPECT_EQ(std::bit_cast<std::uint32_t>(json["group5Real2"].get<float>()), 0x0002213du);
  // Non-finite entries inside arrays and rows become null too, while the largest float keeps its
  // value.
  EXPECT_EQ(json["group7Vector1"], nlohmann::json::parse("[1, null, 3.4028235e38]"));
  EXPECT_EQ(json["nodeDofValue"]["6"], nlohmann::json::parse("[null, 2.5]"));
}

TEST(InfoCommand, ReadsTheWorkDirectory) {
  const test::TemporaryDirectory directory;
  test::MachineFileSystem files;
  // A small comdin.dat with CRLF line ends; the expected summary shows it as three nodes, one
  // degree of freedom, DT 0.02 and 201 steps.
  test::writeTextFile(directory.file("comdin.dat"),
      "3 1 0 0 1 0 0 0\r\n2 1\r\n0 0.02 4 0 0 0 0\r\n0 0 0 201\r\n0 0 0 0 0\r\n9*0\r\n75*0\r\n"
      "75*0\r\n10*0\r\n\r\n\r\n\r\n\r\n\r\n\r\nE\r\n");

  std::ostringstream summary;
  // No results files exist, so both are reported missing, yet the command still returns 0.
  EXPECT_EQ(runInfoCommand(files, directory.path(), false, kNarrowWidth, summary), 0);
  EXPECT_EQ(summary.str(), "Work directory: " + directory.path() +
                               "\nNodes: 3\nDegrees of freedom per node: 1\nDT: 0.02\nTT: 4\n"
                               "Steps: 201 (t = 0 to 4 s)\nRestrained nodes: 1 (2)\n"
                               "Nodes offered for selection: 2 (1,3)\nLanguage: English\n"
                               "Results: u01.unf missing: an extraction would fail\n"
                               "Results: u2.unf missing: an extraction would fail\n");
  std::ostringstream json;
  EXPECT_EQ(runInfoCommand(files, directory.path(), true, kNarrowWidth, json), 0);
  EXPECT_EQ(nlohmann::json::parse(json.str())["TT"].get<double>(), 4.0);

  // The description's own path names its work directory, as the folder does.
  std::ostringstream fromFile;
  // Naming comdin.dat itself gives the same work directory, and so the same output.
  EXPECT_EQ(runInfoCommand(files, directory.file("comdin.dat"), false, kNarrowWidth, fromFile), 0);
  EXPECT_EQ(fromFile.str(), summary.str());

  std::filesystem::remove(directory.file("comdin.dat"));
  std::ostringstream nothing;
  // Without comdin.dat the command throws before writing anything.
  EXPECT_THROW(runInfoCommand(files, directory.path(), false, kNarrowWidth, nothing), FatalError);
  EXPECT_EQ(nothing.str(), "");
}

TEST(InfoCommand, WorkDirectoryOfAPathToComdin) {
  const test::TemporaryDirectory directory;
  test::MachineFileSystem files;
  // A directory named comdin.dat is taken as the work directory itself, not as the description
  // file.
  std::filesystem::create_directory(directory.file("comdin.dat"));  // a folder of that name
  const struct {
    std::string path, workDirectory;
  } cases[] = {
      {"runs/a/comdin.dat", "runs/a"},
      {"comdin.dat", "."},
      {"/comdin.dat", "/"},
      {"C:/comdin.dat", "C:/"},
      {"runs/a", "runs/a"},
      {"runs/a/comdin.dat.bak", "runs/a/comdin.dat.bak"},
      {directory.file("comdin.dat"), directory.file("comdin.dat")},
  };
  // A bare "comdin.dat" resolves to ".", and a root or drive path keeps its trailing slash.
  for (const auto& c : cases) EXPECT_EQ(infoWorkDirectory(files, c.path), c.workDirectory) << c.path;
}

}  // namespace
}  // namespace qtv
