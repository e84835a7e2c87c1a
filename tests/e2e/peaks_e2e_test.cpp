// qtv peaks on generated work directories, every figure against the history files that
// qtv extract writes for the same choices.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "process.h"
#include "text/number_text.h"
#include "work_directory_fixture.h"

namespace qtv {
namespace {

using test::runProgram;
using test::WorkDirectoryFixture;

std::string field(float value) {
  char text[kHistoryFieldWidth];
  formatHistoryField(value, text);
  return std::string(text, kHistoryFieldWidth);
}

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
  for (std::size_t at = 0; at + 32 <= text.size(); at += 32) lines.push_back({text.substr(at, 15), text.substr(at + 15, 15)});
  return lines;
}

// The value field at the line whose time reads, to seven significant digits, as `time` (the
// JSON's time of a figure).
std::string valueAt(const std::vector<HistoryLine>& lines, double time) {
  for (const auto& line : lines) {
    if (readableText(fieldValue(line.time)) == readableText(time)) return line.value;
  }
  return "no line at " + readableText(time);
}

TEST(PeaksEndToEnd, EveryFigureAgreesWithTheHistoryFiles) {
  WorkDirectoryFixture work;
  const auto made = runProgram({QTV_MAKECASE, "--nodes", "9", "--dof", "3", "--dt", "0.02", "--duration", "3",
                                "--out", work.path()});
  ASSERT_EQ(made.status, 0) << made.standardError;
  const std::vector<std::vector<std::string>> windows{{}, {"--start", "0.73", "--end", "2.5", "--every", "3"}};
  for (const auto& window : windows) {
    std::vector<std::string> choice{"--nodes", "all", "--quantities", "d,v,a", "--directions", "x,y,z"};
    choice.insert(choice.end(), window.begin(), window.end());
    std::vector<std::string> extract{QTV_PROGRAM, "extract", work.path()}, peaks{QTV_PROGRAM, "peaks", work.path()};
    extract.insert(extract.end(), choice.begin(), choice.end());
    peaks.insert(peaks.end(), choice.begin(), choice.end());
    peaks.push_back("--json");
    ASSERT_EQ(runProgram(extract).status, 0);
    const auto result = runProgram(peaks);
    ASSERT_EQ(result.status, 0) << result.standardError;
    const auto rows = nlohmann::json::parse(result.standardOutput);
    ASSERT_EQ(rows.size(), 7u * 3 * 3);  // 9 nodes less the 2 restrained base nodes

    for (const auto& row : rows) {
      const std::string name = std::to_string(row["node"].get<int>()) + row["direction"].get<std::string>() +
                               (row["quantity"] == "displacement" ? ".dep" : row["quantity"] == "velocity" ? ".vit" : ".acc");
      SCOPED_TRACE(name + (window.empty() ? "" : " in a window"));
      const auto lines = historyLines(work.readText(name));
      ASSERT_EQ(row["steps"].get<std::size_t>(), lines.size());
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
      EXPECT_EQ(fieldValue(field(number("max"))), highest);
      EXPECT_EQ(valueAt(lines, time("max_time")), field(number("max")));
      EXPECT_EQ(fieldValue(field(number("min"))), lowest);
      EXPECT_EQ(valueAt(lines, time("min_time")), field(number("min")));
      EXPECT_EQ(fieldValue(field(number("peak"))), largest);
      EXPECT_EQ(std::fabs(fieldValue(valueAt(lines, time("peak_time")))), largest);
      EXPECT_NEAR(row["rms"].get<double>(), std::sqrt(sumOfSquares / static_cast<double>(lines.size())),
                  row["rms"].get<double>() * 1e-6);
    }
  }
}

}  // namespace
}  // namespace qtv
