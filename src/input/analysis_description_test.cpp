/*
 * Tests parsing of comdin.dat text and reading of the file from a work directory. Every field is
 * checked for landing in its place. Restraint and value lines are checked with slashes, repeats,
 * empty values and rows spread over lines. Text lines are checked for padding and truncation.
 * Malformed input is checked for its line-numbered messages, DT for its range, and a huge node
 * count for costing only the rows the file names. File-level errors are injected through in-memory
 * and faulty file systems.
 */
#include "input/analysis_description.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "text/fixed_text.h"
#include "faulty_file_system.h"
#include "memory_file_system.h"
#include "platform/program_end.h"
#include "platform/system_path.h"
#include "temporary_directory.h"

namespace qtv {
namespace {

// Groups 4 to 13 of a small valid description: DT 0.01, TT 10, 1001 steps, English.
constexpr std::string_view kGroups4To13 =
    "0 0.01 10 0 0 0 0\n"
    "0 0 0 1001\n"
    "0 0 0 0 0\n"
    "9*0\n"
    "75*0\n"
    "75*0\n"
    "5*0 5*0\n"
    "long 1\nlong 2\nlong 3\n"
    "short 1\nshort 2\nshort 3\n"
    "English\n";

// A description of 5 nodes with 3 degrees of freedom and the given restraint lines (group 2)
// and no group 3.
std::string withRestraints(std::string_view group1, std::string_view group2) {
  // group2 must end with its own newline or be empty, because nothing is inserted before groups 4
  // to 13.
  return std::string(group1) + "\n" + std::string(group2) + std::string(kGroups4To13);
}

AnalysisDescription parse(std::string_view text) {
  // Every error message in these tests begins with this name.
  return parseAnalysisDescription(text, "/w/comdin.dat");
}

std::string failure(std::string_view text) {
  // Returns the FatalError message, or "(no FatalError)" when parsing succeeds.
  return test::fatalMessage([&] { parse(text); });
}

// Codes of dof 1 to dofPerNode, read through restraintCodeOf, so nodes without a line show zeros.
std::vector<std::int32_t> codesOf(const AnalysisDescription& d, std::int32_t node) {
  std::vector<std::int32_t> codes;
  for (std::int32_t dof = 1; dof <= d.dofPerNode; ++dof)
    codes.push_back(d.restraintCodeOf(node, dof));
  return codes;
}

// Every field with a value of its own, to show that each lands where it belongs.
std::string everyFieldText() {
  // The text after group 1's eight integers is ignored. Node 4's value row runs over two lines,
  // and "2.5E1" parses to 25.
  std::string text =
      "5 2 2 4 3 6 7 8   nodes etc.\n"
      "1 1 1 1\n"
      "5 1,0,1\n"
      "2 0.5 -1.5 2.5E1\n"
      "4 1 2\n  3\n"
      "11 0.01 10 14 15.5 16 17.5\n"
      "21 22.5 23.5 1001\n"
      "31.5 32.5 33.5 34.5 35\n"
      "1 2 3 4 5 6 7 8 9\n"
      "25*1.0\n25*2.0\n25*3.0\n";
  // Fills the three group-9 tables with 1 to 75, ten to a line. Table 2 therefore starts at 26 and
  // table 3 ends at 75.
  for (int i = 1; i <= 75; ++i) text += std::to_string(i) + (i % 10 == 0 ? "\n" : " ");
  // Group 10 is five reals then five integers, followed by the text lines. The empty third long
  // line becomes all blanks.
  text +=
      "\n"
      "1.5 2.5 3.5 4.5 5.5 6 7 8 9 10\n"
      "first long\n  second long\n\n"
      "short one\nshort two\nshort three\n"
      "Romanian\n";
  return text;
}

TEST(AnalysisDescription, EveryFieldInFileOrder) {
  const AnalysisDescription d = parse(everyFieldText());
  EXPECT_EQ(d.nodeCount, 5);
  EXPECT_EQ(d.restraintLineCount, 2);
  EXPECT_EQ(d.valueLineCount, 2);
  EXPECT_EQ(d.group1Int4, 4);
  EXPECT_EQ(d.dofPerNode, 3);
  EXPECT_EQ(d.group1Int6, 6);
  EXPECT_EQ(d.group1Int7, 7);
  EXPECT_EQ(d.group1Int8, 8);
  EXPECT_EQ(d.restraintCode, (NodeRows<std::int32_t>{{1, {1, 1, 1}}, {5, {1, 0, 1}}}));
  EXPECT_EQ(d.nodeDofValue, (NodeRows<float>{{2, {0.5f, -1.5f, 25}}, {4, {1, 2, 3}}}));
  EXPECT_EQ(d.group4Int1, 11);
  EXPECT_EQ(d.DT, 0.01f);
  EXPECT_EQ(d.TT, 10.0f);
  EXPECT_EQ(d.group4Int4, 14);
  EXPECT_EQ(d.group4Real5, 15.5f);
  EXPECT_EQ(d.group4Int6, 16);
  EXPECT_EQ(d.group4Real7, 17.5f);
  EXPECT_EQ(d.group5Int1, 21);
  EXPECT_EQ(d.group5Real2, 22.5f);
  EXPECT_EQ(d.group5Real3, 23.5f);
  EXPECT_EQ(d.stepCount, 1001);
  EXPECT_EQ(d.group6Real1, 31.5f);
  EXPECT_EQ(d.group6Real4, 34.5f);
  EXPECT_EQ(d.group6Int5, 35);
  EXPECT_EQ(d.group7Vector1, (std::array<float, 3>{1, 2, 3}));
  EXPECT_EQ(d.group7Vector3, (std::array<float, 3>{7, 8, 9}));
  EXPECT_EQ(d.group8Table1[24], 1.0f);
  EXPECT_EQ(d.group8Table2[0], 2.0f);
  EXPECT_EQ(d.group8Table3[24], 3.0f);
  EXPECT_EQ(d.group9Table1[0], 1.0f);
  EXPECT_EQ(d.group9Table2[0], 26.0f);
  EXPECT_EQ(d.group9Table3[24], 75.0f);
  EXPECT_EQ(d.group10Reals, (std::array<float, 5>{1.5f, 2.5f, 3.5f, 4.5f, 5.5f}));
  EXPECT_EQ(d.group10Ints, (std::array<std::int32_t, 5>{6, 7, 8, 9, 10}));
  EXPECT_EQ(d.longText1, fixedField("first long", kLongTextLength));
  EXPECT_EQ(d.longText2, fixedField("  second long", kLongTextLength));
  EXPECT_EQ(d.longText3, std::string(kLongTextLength, ' '));
  EXPECT_EQ(d.shortText1, fixedField("short one", kShortTextLength));
  EXPECT_EQ(d.shortText3, fixedField("short three", kShortTextLength));
  EXPECT_EQ(d.languageText, fixedField("Romanian", kShortTextLength));
}

// Inserting a CR before every LF must give exactly the same description.
TEST(AnalysisDescription, CrLfLineEndsReadLikeLf) {
  std::string crlf;
  for (char c : everyFieldText()) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  EXPECT_EQ(parse(crlf), parse(everyFieldText()));
}

// The same group 1 is written on one line, one value per line, and with repeat counts, where "2*0"
// means two zeros and "3*0" three.
TEST(AnalysisDescription, GroupOneWrittenThreeWays) {
  const AnalysisDescription oneLine =
      parse(withRestraints("5 2 0 0 3 0 0 0", "1 1 1 1\n2 0 1 1\n"));
  EXPECT_EQ(oneLine.nodeCount, 5);
  EXPECT_EQ(oneLine.dofPerNode, 3);
  EXPECT_EQ(parse(withRestraints("5\n2\n0\n0\n3\n0\n0\n0", "1 1 1 1\n2 0 1 1\n")), oneLine);
  EXPECT_EQ(parse(withRestraints("5,2,2*0,3,3*0", "1 1 1 1\n2 0 1 1\n")), oneLine);
}

// Each case gives group 2 for five nodes with three dof, and the codes that every node ends with.
TEST(AnalysisDescription, RestraintLines) {
  struct Case {
    std::string_view name;
    std::string_view group1;
    std::string_view group2;
    std::vector<std::vector<std::int32_t>> codes;  // of nodes 1 to 5
  };
  // In "repeat over node and codes", "2*3 1 1" yields node 3 with {3, 1, 1}, and "4*1" yields node
  // 1 with {1, 1, 1}. In "rows over several lines", node 5 takes three lines of codes, and the
  // remark after its last code is ignored.
  const std::vector<Case> cases = {
      {"no restraint lines",
       "5 0 0 0 3 0 0 0",
       "",
       {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
      {"later line stands",
       "5 2 0 0 3 0 0 0",
       "2 1 1 1\n2 0 1 0\n",
       {{0, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
      {"only a node and a slash",
       "5 1 0 0 3 0 0 0",
       "4/\n",
       {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
      {"slash mid-row keeps the row's earlier codes",
       "5 2 0 0 3 0 0 0",
       "3 1 1 1\n3 0/ 7 7\n",
       {{0, 0, 0}, {0, 0, 0}, {0, 1, 1}, {0, 0, 0}, {0, 0, 0}}},
      {"empty values keep the row's earlier codes",
       "5 2 0 0 3 0 0 0",
       "3 1 1 1\n3 0,,0\n",
       {{0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 0}}},
      {"repeat over node and codes",
       "5 2 0 0 3 0 0 0",
       "2*3 1 1\n4*1\n",
       {{1, 1, 1}, {0, 0, 0}, {3, 1, 1}, {0, 0, 0}, {0, 0, 0}}},
      {"empty node number keeps the previous node",
       "5 2 0 0 3 0 0 0",
       "2 1 1 1\n,0 1 0\n",
       {{0, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
      {"rows over several lines",
       "5 2 0 0 3 0 0 0",
       "5\n1\n1\n1 remark\n1 1 0 1\n",
       {{1, 0, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}}},
  };
  for (const auto& c : cases) {
    const AnalysisDescription d = parse(withRestraints(c.group1, c.group2));
    std::vector<std::vector<std::int32_t>> codes;
    for (std::int32_t node = 1; node <= d.nodeCount; ++node) codes.push_back(codesOf(d, node));
    EXPECT_EQ(codes, c.codes) << c.name;
  }
}

TEST(AnalysisDescription, NodeValuesAndSizesThatCountAsZero) {
  // Here dofPerNode is 2, so "2*3 0.25" is node 3 with {3, 0.25}, and the unused third entry stays
  // 0. No restraint lines means all three nodes are offered.
  const AnalysisDescription values =
      parse("3 0 2 0 2 0 0 0\n2 1.5 2.5\n2*3 0.25\n" + std::string(kGroups4To13));
  EXPECT_EQ(values.nodeDofValue, (NodeRows<float>{{2, {1.5f, 2.5f, 0}}, {3, {3.0f, 0.25f, 0}}}));
  EXPECT_TRUE(values.restraintCode.empty());
  EXPECT_EQ(values.offeredNodeCount(), 3);

  // A negative dofPerNode gives rows without values: the lines hold only node numbers.
  const AnalysisDescription noDofs =
      parse("3 1 1 0 -2 0 0 0\n2 9\n3 9\n" + std::string(kGroups4To13));
  EXPECT_TRUE(noDofs.restraintCode.empty());
  EXPECT_TRUE(noDofs.nodeDofValue.empty());
  EXPECT_FALSE(noDofs.hasFreeDof(2));
  EXPECT_EQ(noDofs.offeredNodeCount(), 0);
  // A negative restraintLineCount reads no lines at all, and a negative nodeCount is not an error
  // on its own.
  const AnalysisDescription noNodes = parse("-4 -1 0 0 3 0 0 0\n" + std::string(kGroups4To13));
  EXPECT_TRUE(noNodes.restraintCode.empty());
}

TEST(AnalysisDescription, HasFreeDof) {
  // Node 1 has {1, -1}, and only a code of 0 is free, so node 1 offers nothing. Node 2 has no line
  // and therefore all zeros, and node 3 has a free first dof.
  const AnalysisDescription d = parse(withRestraints("3 2 0 0 2 0 0 0", "1 1 -1\n3 0 5\n"));
  EXPECT_FALSE(d.hasFreeDof(1));
  EXPECT_TRUE(d.hasFreeDof(2));
  EXPECT_TRUE(d.hasFreeDof(3));
}

TEST(AnalysisDescription, TablesOverSeveralLinesAndRepeats) {
  std::string text = "1 0 0 0 1 0 0 0\n0 0.01 10 0 0 0 0\n0 0 0 2\n0 0 0 0 0\n9*0\n";
  // "50*0.5" runs on from table 2 into table 3, so one repeat can span two tables.
  text += "1 2 3 4 5\n6 7 8 9 10\n11 12 13 14 15\n16 17 18 19 20\n21 22 23 24 25\n50*0.5\n";
  // "25*0.0, 25*0.0" likewise crosses into the next table. Seven empty lines follow for groups 11
  // to 13, which leaves every text blank.
  text += "25*0.0\n25*0.0, 25*0.0\n5*0 5*0\n\n\n\n\n\n\n\n";
  const AnalysisDescription d = parse(text);
  for (std::size_t i = 0; i < 25; ++i) {
    EXPECT_EQ(d.group8Table1[i], static_cast<float>(i + 1));
    EXPECT_EQ(d.group8Table2[i], 0.5f);
    EXPECT_EQ(d.group8Table3[i], 0.5f);
    EXPECT_EQ(d.group9Table1[i], 0.0f);
  }
  EXPECT_EQ(d.languageText, std::string(kShortTextLength, ' '));
}

TEST(AnalysisDescription, TextLines) {
  struct Case {
    std::string_view line;
    std::string_view languageText;
  };
  const std::vector<Case> cases = {
      {"ro", "ro"}, {"R", "R"}, {" r", " r"},
      {"e", "e"},   {"", ""},   {"Romanian and a long remark after it", "Romanian and a long "},
  };
  // start holds group 1 and groups 4 to 10 of the shared tail, and each case then supplies its own
  // text lines.
  const std::string start =
      "1 0 0 0 1 0 0 0\n" + std::string(kGroups4To13.substr(0, kGroups4To13.find("long 1")));
  for (const auto& c : cases) {
    // The 300 x's are cut to the 260 of a long text, and the short text is cut to its first 20
    // characters. The CR of the final CRLF must not reach languageText.
    const AnalysisDescription d =
        parse(start + std::string(300, 'x') + "\n\n\n" + "a short text longer than twenty\n\n\n" +
              std::string(c.line) + "\r\n");
    EXPECT_EQ(d.languageText, fixedField(c.languageText, kShortTextLength)) << c.line;
    EXPECT_EQ(d.longText1, std::string(kLongTextLength, 'x'));
    EXPECT_EQ(d.shortText1, "a short text longer ");
  }
}

TEST(AnalysisDescription, MalformedFiles) {
  const std::string groups4To12(kGroups4To13.substr(0, kGroups4To13.find("English")));
  const std::vector<std::pair<std::string, std::string_view>> cases = {
      {"5 2 0 0 3 0 0 remark 0\n", "/w/comdin.dat:1: expected an integer, found 'remark'"},
      {"5 2.0 0 0 3 0 0 0\n", "/w/comdin.dat:1: expected an integer, found '2.0'"},
      {"5 0 0 0 4 0 0 0\n" + std::string(kGroups4To13),
       "/w/comdin.dat:1: expected at most 3 degrees of freedom per node, found 4"},
      {withRestraints("5 2 0 0 3 0 0 0", "1 1 1 1\n6 1 1 1\n"),
       "/w/comdin.dat:3: expected a node number from 1 to 5, found 6"},
      {withRestraints("5 1 0 0 3 0 0 0", "0 1 1 1\n"),
       "/w/comdin.dat:2: expected a node number from 1 to 5, found 0"},
      {withRestraints("5 1 0 0 3 0 0 0", ",1 1 1\n"),
       "/w/comdin.dat:2: expected a node number from 1 to 5, found 0"},
      {"5 0 2 0 3 0 0 0\n1 0.5 0.5 0.5\n\n-1 0.5 0.5 0.5\n" + std::string(kGroups4To13),
       "/w/comdin.dat:4: expected a node number from 1 to 5, found -1"},
      {withRestraints("0 1 0 0 3 0 0 0", "1 1 1 1\n"),
       "/w/comdin.dat:2: found node number 1, but there are no nodes"},
      {"5 0 0 0 3 0 0 0\n0 0.01 ten 0 0 0 0\n",
       "/w/comdin.dat:2: expected a real number, found 'ten'"},
      {"5 0 0 0 3 0 0 0\n" + groups4To12,
       "/w/comdin.dat:14: the file ends before group 13 is complete"},
      {"5 2 0 0 3 0 0 0\n1 1 1 1\n", "/w/comdin.dat:2: the file ends before group 2 is complete"},
      {"5 2 0 0 3 0 0 0\n1 1 1 1\n2 1 1\n",
       "/w/comdin.dat:3: the file ends before group 2 is complete"},
  };
  for (const auto& [text, message] : cases) {
    EXPECT_EQ(failure(text), message) << text;
  }
}

// The cases are zero, negative zero, negative, a value that underflows to 0 on parsing, and a
// subnormal.
TEST(AnalysisDescription, TimeStepMustBePositive) {
  const std::vector<std::pair<std::string_view, std::string_view>> cases = {
      {"0", "/w/comdin.dat: the time step DT must be a positive number, found 0"},
      {"-0.0", "/w/comdin.dat: the time step DT must be a positive number, found -0"},
      {"-0.01", "/w/comdin.dat: the time step DT must be a positive number, found -0.01"},
      {"1e-50", "/w/comdin.dat: the time step DT must be a positive number, found 0"},
      {"1e-40", "/w/comdin.dat: the time step DT is too small to compute with, found 1e-40"},
  };
  const std::string groups5To13(kGroups4To13.substr(kGroups4To13.find('\n') + 1));
  for (const auto& [DT, message] : cases) {
    EXPECT_EQ(failure("1 0 0 0 1 0 0 0\n0 " + std::string(DT) + " 10 0 0 0 0\n" + groups5To13),
              message)
        << DT;
  }
  // The smallest normal float is a usable step.
  EXPECT_EQ(parse("1 0 0 0 1 0 0 0\n0 1.1754944e-38 10 0 0 0 0\n" + groups5To13).DT,
            std::numeric_limits<float>::min());
  // A file cut short is reported as such even when DT is 0.
  EXPECT_EQ(failure("1 0 0 0 1 0 0 0\n0 0 10 0 0 0 0\n"),
            "/w/comdin.dat:2: the file ends before group 5 is complete");
}

// A node count is only a number: a model of two thousand million nodes whose file names three
// of them costs three rows, here within an address space of 600 MB (a limit Windows has no call
// for, so the test is POSIX's alone).
TEST(AnalysisDescription, AHugeNodeCountCostsOnlyTheLinesOfTheFile) {
#if defined(_WIN32)
  GTEST_SKIP() << "Windows has no limit on a process's address space";
#elif defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#else
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
  rlimit limited = saved;
  // 600 << 20 bytes is 600 MiB of address space, far too little for rows of two thousand million
  // nodes.
  limited.rlim_cur = 600ull << 20;
  ASSERT_EQ(setrlimit(RLIMIT_AS, &limited), 0);
  AnalysisDescription d;
  const std::string message = test::fatalMessage([&] {
    // Node 2147483647 is the largest int32_t. Two restraint lines and one value line give three
    // rows in total.
    d = parse("2147483647 2 1 0 3 0 0 0\n1 1 1 1\n2147483647 1 1 1\n2000000000 0.5 0 0\n" +
              std::string(kGroups4To13));
  });
  const std::string cutShort = failure("2000000000 0 0 0 3 0 0 0\n");
  // The limit is lifted again before the checks run, so the rest of the test binary is unaffected.
  setrlimit(RLIMIT_AS, &saved);
  EXPECT_EQ(message, "(no FatalError)");
  EXPECT_EQ(d.restraintCode.size(), 2u);
  EXPECT_EQ(d.restraintCodeOf(2147483647, 3), 1);
  EXPECT_EQ(d.restraintCodeOf(1000, 1), 0);
  // Both restraint rows are fully restrained, so 2147483647 - 2 = 2147483645 nodes are offered.
  EXPECT_EQ(d.offeredNodeCount(), 2147483645);
  EXPECT_EQ(d.nodeDofValue, (NodeRows<float>{{2000000000, {0.5f, 0, 0}}}));
  EXPECT_EQ(cutShort, "/w/comdin.dat:1: the file ends before group 4 is complete");
#endif
}

class ReadAnalysisDescription : public ::testing::Test {
 protected:
  // The work directory must exist before any comdin.dat is added to it.
  void SetUp() override { memory.addDirectory("/w"); }
  MemoryFileSystem memory;
};

TEST_F(ReadAnalysisDescription, ReadsComdinDatOfTheWorkDirectory) {
  memory.addFile("/w/comdin.dat", everyFieldText());
  EXPECT_EQ(readAnalysisDescription(memory, "/w"), parse(everyFieldText()));
}

TEST_F(ReadAnalysisDescription, ErrorsNameTheFile) {
  FaultyFileSystem files(memory);
  // Messages name the file in its system form, not as "/w/comdin.dat".
  const std::string described = systemPath("/w/comdin.dat");
  const auto message = [&] { return test::fatalMessage([&] { readAnalysisDescription(files, "/w"); }); };
  EXPECT_EQ(message(), described + ": cannot open: No such file or directory");
  memory.addSpecialFile("/w/comdin.dat");  // a FIFO is refused, never waited on
  EXPECT_EQ(message(), described + ": cannot open: not a regular file");
  ASSERT_EQ(memory.remove("/w/comdin.dat"), 0);
  memory.addFile("/w/comdin.dat", "5 2 0 0 3 0 0 0\n1.5\n");
  EXPECT_EQ(message(), described + ":2: expected an integer, found '1.5'");
  // Calls 1 to 3 of readSmallFile were made by the three message() calls above. Calls 4 and 5
  // therefore fail, with EFBIG and then EIO.
  files.fail(FileCall::ReadSmallFile, 4, EFBIG);
  files.fail(FileCall::ReadSmallFile, 5, EIO);
  // 268435456 is 256 << 20, the value of kMaxDescriptionSize.
  EXPECT_EQ(message(), described + ": cannot read: the file is larger than 268435456 bytes");
  EXPECT_EQ(message(), described + ": cannot open: Input/output error");
}

// Bytes a terminal would act on (here: an escape sequence that sets the window title) are
// printed escaped, in one line.
TEST_F(ReadAnalysisDescription, ControlCharactersOfTheFileArePrintedEscaped) {
  memory.addFile("/w/comdin.dat", "5 2 0 0 3 0 0 0\n\x1b]0;owned\x07\r\n");
  const std::string described = systemPath("/w/comdin.dat");
  // Only the offending token is quoted, and the CR of the line end does not appear in it.
  EXPECT_EQ(test::fatalMessage([&] { readAnalysisDescription(memory, "/w"); }),
            described + ":2: expected an integer, found '\\x1b]0;owned\\x07'");
}

}  // namespace
}  // namespace qtv
