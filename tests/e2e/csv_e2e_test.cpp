// qtv extract --format csv on generated work directories: every row against the words of the
// results files.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "process.h"
#include "text/number_text.h"
#include "work_directory_fixture.h"

namespace qtv {
namespace {

using test::runProgram;
using test::WorkDirectoryFixture;

// Builds the expected CSV text on its own, from the raw float words of u01.unf and u2.unf of a
// generated 7-node, 2-DOF case, and compares it with each file byte for byte.
TEST(CsvEndToEnd, EveryRowHoldsTheResultsWordsOfItsStep) {
  WorkDirectoryFixture work;
  const auto made = runProgram({QTV_MAKECASE, "--nodes", "7", "--dof", "2", "--dt", "0.005", "--duration", "1.5",
                                "--out", work.path()});
  ASSERT_EQ(made.status, 0) << made.standardError;
  const std::string u01 = work.readText("u01.unf"), u2 = work.readText("u2.unf");
  // Reads word `index` of record `record` when each record holds `recordWords` 4-byte floats. For
  // example, record 3 of 16 words, index 2, starts at byte (3*16+2)*4 = 200. memcpy avoids any
  // alignment demand on the string's bytes.
  const auto word = [](const std::string& file, std::int64_t record, int recordWords, int index) {
    float value;
    std::memcpy(&value, file.data() + (record * recordWords + index) * 4, 4);
    return value;
  };
  // `first` is the step the expected rows start from and `every` is the stride between rows. Rows
  // continue while the float time step*0.005 stays at or below `tEnd`.
  const struct {
    std::vector<std::string> options;
    std::string header;
    std::int64_t first, every;
    float tEnd;
  } cases[] = {
      {{"--quantities", "d,v,a", "--directions", "x,y"}, "time,dx,dy,vx,vy,ax,ay", 0, 1, 1.5f},
      {{"--quantities", "a,v", "--directions", "y", "--start", "0.2513", "--end", "1.2", "--every", "7", "--quiet"},
       "time,vy,ay", 50, 7, 1.2f},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments{QTV_PROGRAM, "extract", work.path(), "--nodes", "2,6", "--format", "csv"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const auto result = runProgram(arguments);
    ASSERT_EQ(result.status, 0) << result.standardError;
    // Only the second case ends with --quiet. It prints just the three fixed lines, while the
    // first also lists each file written on an indented line of its own.
    if (c.options.back() == "--quiet") {
      EXPECT_EQ(result.standardOutput, " No. of Selected Nodes = 2\n Creating Files:\n *QTV finished\n");
    } else {
      EXPECT_NE(result.standardOutput.find("\n    " + work.path() + "/6.csv\n"), std::string::npos) << result.standardOutput;
    }
    std::size_t lines = 0, bytes = 0;
    for (const std::int32_t node : {2, 6}) {
      std::string expected = c.header + "\r\n";
      // The bound is compared in float, as step*0.005f against tEnd. The last row is therefore the
      // last step whose float time does not exceed tEnd.
      for (std::int64_t step = c.first; static_cast<float>(step) * 0.005f <= c.tEnd; step += c.every) {
        // Records are ordered step by step, with node after node within a step. For example, step
        // 10 of node 6 is record 10*7+5 = 75.
        const std::int64_t record = step * 7 + node - 1;
        // The step's time, step x 0.005 with three decimals at most: 0.1, not 0.099999994.
        const std::int64_t thousandths = step * 5;
        // Pads the remainder to three digits with a leading 1 that substr drops. For example, 255
        // thousandths gives "1255", then "255", then 0.255, and 100 gives "100".
        std::string fraction = std::to_string(1000 + thousandths % 1000).substr(1);
        // Trims trailing zeros: "100" becomes "1", giving 0.1. "000" has no non-zero digit, so
        // npos+1 wraps to 0, the whole fraction is erased and the time prints as a bare integer.
        fraction.erase(fraction.find_last_not_of('0') + 1);
        expected += std::to_string(thousandths / 1000) + (fraction.empty() ? "" : "." + fraction);
        // "time," takes indices 0-4, so each column name starts at 5, 8, 11 and so on. For
        // example, "time,vy,ay" yields 'v','y' at 5-6 and 'a','y' at 8-9.
        for (std::size_t at = 5; at < c.header.size(); at += 3) {
          const char quantity = c.header[at];
          const int direction = c.header[at + 1] - 'x';
          // With two DOF per node, a u01 record of 16 words is read with displacement at words 0-1
          // and velocity at 2-3. A u2 record of 8 words is read with acceleration at 0-1.
          const float value = quantity == 'a'   ? word(u2, record, 8, direction)
                              : quantity == 'v' ? word(u01, record, 16, 2 + direction)
                                                : word(u01, record, 16, direction);
          // The expected cell uses the same shortestText routine as the program, so the test
          // checks which words are chosen and how they are placed.
          expected += ',' + shortestText(value);
        }
        expected += "\r\n";
      }
      EXPECT_EQ(work.readText(std::to_string(node) + ".csv"), expected) << c.header << " node " << node;
      // Counts the header line too, since the summary's line total includes it.
      lines += static_cast<std::size_t>(std::count(expected.begin(), expected.end(), '\n'));
      bytes += expected.size();
    }
    // The closing summary counts the header and the rows of both files.
    const std::string summary = "qtv extract: 2 files written, " + std::to_string(lines) + " lines, " +
                                std::to_string(bytes) + " bytes, ";
    // Only the prefix is compared because the elapsed seconds at the end vary from run to run.
    EXPECT_EQ(result.standardError.substr(0, summary.size()), summary) << result.standardError;
    EXPECT_TRUE(result.standardError.ends_with(" s\n")) << result.standardError;
    // CSV output replaces the history files, so no .dep file appears.
    EXPECT_FALSE(work.exists("2y.dep"));
  }
}

// The program runs with the processor flushing subnormal operands to zero; its CSV rows and
// peaks still hold subnormal words as themselves, and its JSON holds no NaN nor infinity.
TEST(CsvEndToEnd, SubnormalWordsReadBackExactlyAndValuesThatAreNotFiniteAreCounted) {
  // One word per step of the default case. Apart from the marked NaN, infinity and 1.5, the
  // patterns have all exponent bits zero, which makes them subnormal or signed-subnormal values.
  const std::uint32_t words[] = {0x7fc00000u /* NaN */, 0x00000001u, 0x807fffffu, 0x7f800000u /* infinity */,
                                 0x00400000u, 0x3fc00000u /* 1.5 */};
  WorkDirectoryFixture work;
  // Only displacement word 0 of node 2 in file 1 carries the table; every other word is 0.25.
  work.writeCase(test::CaseShape{}, [&](int file, std::int32_t node, std::int64_t step, int word) {
    return file == 1 && node == 2 && word == 0 ? std::bit_cast<float>(words[step]) : 0.25f;
  });
  const auto extracted = runProgram({QTV_PROGRAM, "extract", work.path(), "--nodes", "2", "--quantities", "d",
                                     "--directions", "x", "--format", "csv", "--quiet"});
  ASSERT_EQ(extracted.status, 0) << extracted.standardError;
  const std::string csv = work.readText("2.csv");
  // Skips the header line.
  std::size_t at = csv.find("\r\n") + 2;
  for (const std::uint32_t word : words) {
    const std::size_t comma = csv.find(',', at), end = csv.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << csv;
    float value = 0;
    std::from_chars(csv.data() + comma + 1, csv.data() + end, value);
    // NaN is checked only as NaN, since its bits need not survive text. Every other word must come
    // back bit-exact, which proves that subnormals are neither flushed nor lose their sign.
    const bool same = std::isnan(std::bit_cast<float>(word)) ? std::isnan(value) : std::bit_cast<std::uint32_t>(value) == word;
    EXPECT_TRUE(same) << std::hex << word << ": " << csv.substr(at, end - at);
    at = end + 2;
  }

  const auto peaks = runProgram({QTV_PROGRAM, "peaks", work.path(), "--nodes", "2", "--quantities", "d",
                                 "--directions", "x", "--json"});
  ASSERT_EQ(peaks.status, 0) << peaks.standardError;
  nlohmann::json rows;
  ASSERT_NO_THROW(rows = nlohmann::json::parse(peaks.standardOutput)) << peaks.standardOutput;
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["steps"], 6);
  // Two of the six words are not finite: the NaN and the infinity.
  EXPECT_EQ(rows[0]["not_finite"], 2);
  EXPECT_EQ(rows[0]["max"].get<double>(), 1.5);
  // The most negative finite word is the signed subnormal. It is the third word, step 2, which
  // gives min_time 0.2 under the default case's step spacing.
  EXPECT_EQ(rows[0]["min"].get<double>(), -1.1754942e-38) << peaks.standardOutput;
  EXPECT_EQ(rows[0]["min_time"].get<double>(), 0.2);
}

// The phase plane is a pairing of columns, not a single quantity, so CSV refuses it as a usage
// error (status 2) before any file exists.
TEST(CsvEndToEnd, PhasePlaneIsRefusedAndNothingIsWritten) {
  WorkDirectoryFixture work;
  work.writeCase(test::CaseShape{});
  const auto result = runProgram({QTV_PROGRAM, "extract", work.path(), "--nodes", "2", "--format", "csv",
                                  "--quantities", "d,p"});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.standardError,
            "qtv: --format csv: the phase plane is the d and v columns of the file; choose d,v\n"
            "Run with --help for more information.\n");
  EXPECT_FALSE(work.exists("2.csv"));
}

// Under a small open-file limit the CSV files of 300 nodes are written in groups, as history
// files are, and each is whole.
TEST(CsvEndToEnd, ManyNodesUnderASmallOpenFileLimit) {
  WorkDirectoryFixture work;
  const auto made = runProgram({QTV_MAKECASE, "--nodes", "300", "--dof", "2", "--dt", "0.01", "--duration", "0.5",
                                "--out", work.path()});
  ASSERT_EQ(made.status, 0) << made.standardError;
  // `exec` makes the limit apply to qtv itself. Passing the program as $0 and the rest as "$@"
  // hands the arguments over without shell quoting.
  const auto result = runProgram({"/bin/bash", "-c", "ulimit -n 128 && exec \"$0\" \"$@\"", QTV_PROGRAM, "extract",
                                  work.path(), "--nodes", "all", "--format", "csv", "--quiet"});
  ASSERT_EQ(result.status, 0) << result.standardError;
  const auto csvFiles = work.historyFiles();
  EXPECT_EQ(csvFiles.size(), 250u);  // the 50 base nodes are restrained
  for (const auto& name : csvFiles) {
    const std::string text = work.readText(name);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 52) << name;  // the header and 51 steps
  }
}

}  // namespace
}  // namespace qtv
