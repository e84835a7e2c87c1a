// qtv extract --format csv on generated work directories: every row against the words of the
// results files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "process.h"
#include "text/number_text.h"
#include "work_directory_fixture.h"

namespace qtv {
namespace {

using test::runProgram;
using test::WorkDirectoryFixture;

TEST(CsvEndToEnd, EveryRowHoldsTheResultsWordsOfItsStep) {
  WorkDirectoryFixture work;
  const auto made = runProgram({QTV_MAKECASE, "--nodes", "7", "--dof", "2", "--dt", "0.005", "--duration", "1.5",
                                "--out", work.path()});
  ASSERT_EQ(made.status, 0) << made.standardError;
  const std::string u01 = work.readText("u01.unf"), u2 = work.readText("u2.unf");
  const auto word = [](const std::string& file, std::int64_t record, int recordWords, int index) {
    float value;
    std::memcpy(&value, file.data() + (record * recordWords + index) * 4, 4);
    return value;
  };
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
    if (c.options.back() == "--quiet") {
      EXPECT_EQ(result.standardOutput, " No. of Selected Nodes = 2\n Creating Files:\n *QTV finished\n");
    } else {
      EXPECT_NE(result.standardOutput.find("\n    " + work.path() + "/6.csv\n"), std::string::npos) << result.standardOutput;
    }
    std::size_t lines = 0, bytes = 0;
    for (const std::int32_t node : {2, 6}) {
      std::string expected = c.header + "\r\n";
      for (std::int64_t step = c.first; static_cast<float>(step) * 0.005f <= c.tEnd; step += c.every) {
        const std::int64_t record = step * 7 + node - 1;
        expected += shortestText(static_cast<float>(step) * 0.005f);
        for (std::size_t at = 5; at < c.header.size(); at += 3) {
          const char quantity = c.header[at];
          const int direction = c.header[at + 1] - 'x';
          const float value = quantity == 'a'   ? word(u2, record, 8, direction)
                              : quantity == 'v' ? word(u01, record, 16, 2 + direction)
                                                : word(u01, record, 16, direction);
          expected += ',' + shortestText(value);
        }
        expected += "\r\n";
      }
      EXPECT_EQ(work.readText(std::to_string(node) + ".csv"), expected) << c.header << " node " << node;
      lines += static_cast<std::size_t>(std::count(expected.begin(), expected.end(), '\n'));
      bytes += expected.size();
    }
    // The closing summary counts the header and the rows of both files.
    const std::string summary = "qtv extract: 2 files written, " + std::to_string(lines) + " lines, " +
                                std::to_string(bytes) + " bytes, ";
    EXPECT_EQ(result.standardError.substr(0, summary.size()), summary) << result.standardError;
    EXPECT_TRUE(result.standardError.ends_with(" s\n")) << result.standardError;
    EXPECT_FALSE(work.exists("2y.dep"));
  }
}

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

}  // namespace
}  // namespace qtv
