// qtv peaks on generated work directories, every figure against the history files that
// qtv extract writes for the same choices.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "process.h"
#include "text/number_text.h"
#include "work_directory_fixture.h"

namespace qtv {
namespace {

using test::runProgram;
using test::WorkDirectoryFixture;

// Renders a float exactly as the history files do. The buffer is taken at its full width with no
// terminator, so a figure from the JSON can be compared with file text character for character.
std::string field(float value) {
  char text[kHistoryFieldWidth];
  formatHistoryField(value, text);
  return std::string(text, kHistoryFieldWidth);
}

// Leading blanks are skipped because from_chars does not accept them. If the text cannot be
// parsed, the value stays 0.
double fieldValue(std::string_view text) {
  text.remove_prefix(text.find_first_not_of(' '));
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

struct HistoryLine {
  std::string time, value;
};

std::vector<HistoryLine> historyLines(const std::string& text) {
  std::vector<HistoryLine> lines;
  // Each record is 32 characters: 15 of time, 15 of value and two that are skipped. A text of 64
  // characters gives two lines, at 0 and 32, and a shorter tail is dropped.
  for (std::size_t at = 0; at + 32 <= text.size(); at += 32) lines.push_back({text.substr(at, 15), text.substr(at + 15, 15)});
  return lines;
}

// The value field at the line whose time reads, to seven significant digits, as `time` (the
// JSON's time of a figure).
std::string valueAt(const std::vector<HistoryLine>& lines, double time) {
  for (const auto& line : lines) {
    // Both sides go through readableText, so a JSON time of 0.06 matches a field that parses to
    // 0.0599999. The first match wins.
    if (readableText(fieldValue(line.time)) == readableText(time)) return line.value;
  }
  // This text never equals a value field, so a missing time makes the caller's EXPECT fail and
  // show the time.
  return "no line at " + readableText(time);
}

TEST(PeaksEndToEnd, EveryFigureAgreesWithTheHistoryFiles) {
  WorkDirectoryFixture work;
  const auto made = runProgram({QTV_MAKECASE, "--nodes", "9", "--dof", "3", "--dt", "0.02", "--duration", "3",
                                "--out", work.path()});
  ASSERT_EQ(made.status, 0) << made.standardError;
  // The whole history, and a window from 0.73 s to 2.5 s taking every third step. Both must agree
  // with the files extract writes for the same window.
  const std::vector<std::vector<std::string>> windows{{}, {"--start", "0.73", "--end", "2.5", "--every", "3"}};
  for (const auto& window : windows) {
    std::vector<std::string> choice{"--nodes", "all", "--quantities", "d,v,a", "--directions", "x,y,z"};
    choice.insert(choice.end(), window.begin(), window.end());
    std::vector<std::string> extract{QTV_PROGRAM, "extract", work.path()}, peaks{QTV_PROGRAM, "peaks", work.path()};
    extract.insert(extract.end(), choice.begin(), choice.end());
    peaks.insert(peaks.end(), choice.begin(), choice.end());
    peaks.push_back("--json");
    // extract must run first: it writes the history files that each row is checked against.
    ASSERT_EQ(runProgram(extract).status, 0);
    const auto result = runProgram(peaks);
    ASSERT_EQ(result.status, 0) << result.standardError;
    const auto rows = nlohmann::json::parse(result.standardOutput);
    ASSERT_EQ(rows.size(), 7u * 3 * 3);  // 9 nodes less the 2 restrained base nodes

    for (const auto& row : rows) {
      // The file is named by node, direction and an ending for the quantity; for example, node 5,
      // y and velocity give "5y.vit".
      const std::string name = std::to_string(row["node"].get<int>()) + row["direction"].get<std::string>() +
                               (row["quantity"] == "displacement" ? ".dep" : row["quantity"] == "velocity" ? ".vit" : ".acc");
      SCOPED_TRACE(name + (window.empty() ? "" : " in a window"));
      const auto lines = historyLines(work.readText(name));
      // Equal counts show that peaks and extract applied the window to the same steps.
      ASSERT_EQ(row["steps"].get<std::size_t>(), lines.size());
      // The extremes start at infinity so the first value replaces them. largest can start at 0,
      // since magnitudes never fall below it.
      double highest = -INFINITY, lowest = INFINITY, largest = 0, sumOfSquares = 0;
      for (const auto& line : lines) {
        const double value = fieldValue(line.value);
        highest = std::max(highest, value), lowest = std::min(lowest, value);
        largest = std::max(largest, std::fabs(value)), sumOfSquares += value * value;
      }
      const auto number = [&](const char* key) { return row[key].get<float>(); };
      // Times in seven significant digits, as people read them: 0.06, not 0.059999999.
      const auto time = [&](const char* key) {
        const std::string text = row[key].dump();
        EXPECT_EQ(text, readableText(row[key].get<double>()));
        return row[key].get<double>();
      };
      // The figure is put through the field format and read back, so both sides carry the rounding
      // of the file's text.
      EXPECT_EQ(fieldValue(field(number("max"))), highest);
      // The line at max_time must hold exactly the text of the maximum, not merely a close number.
      EXPECT_EQ(valueAt(lines, time("max_time")), field(number("max")));
      EXPECT_EQ(fieldValue(field(number("min"))), lowest);
      EXPECT_EQ(valueAt(lines, time("min_time")), field(number("min")));
      EXPECT_EQ(fieldValue(field(number("peak"))), largest);
      // The value at peak_time may be negative, so only its magnitude is compared.
      EXPECT_EQ(std::fabs(fieldValue(valueAt(lines, time("peak_time")))), largest);
      // The sum over the files' rounded values may differ slightly, so one part in a million is
      // allowed.
      EXPECT_NEAR(row["rms"].get<double>(), std::sqrt(sumOfSquares / static_cast<double>(lines.size())),
                  row["rms"].get<double>() * 1e-6);
    }
  }
}

// Off a terminal the table and the summary keep within 100 columns; --wide gives whole lines.
TEST(PeaksEndToEnd, TablesAndInfoFitAHundredColumnsOffATerminal) {
  WorkDirectoryFixture work;
  const auto made = runProgram({QTV_MAKECASE, "--nodes", "400", "--dof", "3", "--dt", "0.005", "--duration", "0.5",
                                "--out", work.path()});
  ASSERT_EQ(made.status, 0) << made.standardError;
  // Length of the longest newline-ended line; a last line without a newline is not counted.
  const auto widest = [](const std::string& text) {
    std::size_t most = 0;
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
      most = std::max(most, end - at);
    }
    return most;
  };
  const std::vector<std::string> choice{"--nodes", "all", "-q", "d,v,a", "-d", "x,y,z"};
  std::vector<std::string> peaks{QTV_PROGRAM, "peaks", work.path()};
  peaks.insert(peaks.end(), choice.begin(), choice.end());
  // runProgram's output is not a terminal, so this is the narrow layout.
  const auto narrow = runProgram(peaks);
  ASSERT_EQ(narrow.status, 0) << narrow.standardError;
  EXPECT_LE(widest(narrow.standardOutput), 100u);
  EXPECT_EQ(narrow.standardOutput.rfind("node  qty  ", 0), 0u) << narrow.standardOutput.substr(0, 200);
  EXPECT_NE(narrow.standardOutput.find("\n 400  az  "), std::string::npos);
  peaks.push_back("--wide");
  const auto wide = runProgram(peaks);
  ASSERT_EQ(wide.status, 0) << wide.standardError;
  EXPECT_GT(widest(wide.standardOutput), 100u);
  EXPECT_EQ(wide.standardOutput.rfind("node  quantity      direction", 0), 0u) << wide.standardOutput.substr(0, 200);

  const auto info = runProgram({QTV_PROGRAM, "info", work.path() + "/comdin.dat"});
  ASSERT_EQ(info.status, 0) << info.standardError;
  EXPECT_LE(widest(info.standardOutput), 100u);
  // 0.5 s at 0.005 s is 100 intervals, hence 101 steps counting t = 0.
  EXPECT_NE(info.standardOutput.find("\nSteps: 101 (t = 0 to 0.5 s)\n"), std::string::npos) << info.standardOutput;
  EXPECT_NE(info.standardOutput.find(" more)\nNodes offered for selection: 333 (2-6,8-12,"), std::string::npos)
      << info.standardOutput;
  const auto wideInfo = runProgram({QTV_PROGRAM, "info", work.path(), "--wide"});
  EXPECT_GT(widest(wideInfo.standardOutput), 100u);
  // With --wide, no list is shortened to a count of the rest.
  EXPECT_EQ(wideInfo.standardOutput.find(" more)"), std::string::npos) << wideInfo.standardOutput;
}

}  // namespace
}  // namespace qtv
