#include "commands/peak_table.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "flush_to_zero_scope.h"

namespace qtv {
namespace {

PeakStatistics statisticsOf(std::initializer_list<std::pair<float, float>> steps) {
  PeakStatistics statistics;
  for (const auto& [time, value] : steps) statistics.add(time, value);
  return statistics;
}

// The time of a step as the run computes it: 2.4299998 for step 243 of DT 0.01.
float stepTime(int step) { return static_cast<float>(step) * 0.01f; }

// Two histories of one work directory, one of another (with a comma in its name) whose window
// held no step. The times of the first carry float artefacts, and its maximum has eight
// significant digits.
std::vector<PeakRow> someRows() {
  return {{"runs/a", 12, 'd', 'x',
           statisticsOf({{stepTime(241), 0.5f}, {stepTime(242), -2}, {stepTime(243), 1.2345678f}}), 0.01f},
          {"runs/a", 12, 'a', 'z', statisticsOf({{0, 1e-5f}, {stepTime(10), 3}}), 0.01f},
          {"runs/b,2", 7, 'v', 'y', {}, 0.01f}};
}

std::string written(void (*write)(const std::vector<PeakRow>&, std::ostream&)) {
  std::ostringstream out;
  write(someRows(), out);
  return out.str();
}

TEST(PeakTable, AlignedColumnsForPeople) {
  std::ostringstream one, many;
  writePeakTable(someRows(), false, kWholeLines, one);
  writePeakTable(someRows(), true, kWholeLines, many);
  EXPECT_EQ(one.str(),
            "node  quantity      direction       max  time    min  time  |peak|  time       rms  steps  not finite\n"
            "  12  displacement  x          1.234568  2.43     -2  2.42       2  2.42  1.387342      3           0\n"
            "  12  acceleration  z                 3   0.1  1e-05     0       3   0.1   2.12132      2           0\n"
            "   7  velocity      y                 -     -      -     -       -     -         -      0           0\n");
  EXPECT_EQ(many.str().substr(0, many.str().find('\n')),
            "directory  node  quantity      direction       max  time    min  time  |peak|  time       rms  steps  not finite");
  EXPECT_NE(many.str().find("\nruns/b,2      7  velocity      y"), std::string::npos) << many.str();
}

TEST(PeakTable, CsvWithTheDirectoryOnEveryRow) {
  EXPECT_EQ(written(writePeakCsv),
            "directory,node,quantity,direction,max,max_time,min,min_time,peak,peak_time,rms,steps,not_finite\n"
            "runs/a,12,displacement,x,1.2345678,2.43,-2,2.42,2,2.42,1.3873425,3,0\n"
            "runs/a,12,acceleration,z,3,0.1,1e-05,0,3,0.1,2.1213202,2,0\n"
            "\"runs/b,2\",7,velocity,y,,,,,,,,0,0\n");
}

TEST(PeakTable, JsonArrayOfOneObjectPerHistory) {
  EXPECT_EQ(written(writePeakJson),
            "[\n"
            " {\"directory\": \"runs/a\", \"node\": 12, \"quantity\": \"displacement\", \"direction\": \"x\", "
            "\"max\": 1.2345678, \"max_time\": 2.43, \"min\": -2, \"min_time\": 2.42, \"peak\": 2, \"peak_time\": 2.42, "
            "\"rms\": 1.3873425, \"steps\": 3, \"not_finite\": 0},\n"
            " {\"directory\": \"runs/a\", \"node\": 12, \"quantity\": \"acceleration\", \"direction\": \"z\", "
            "\"max\": 3, \"max_time\": 0.1, \"min\": 1e-05, \"min_time\": 0, \"peak\": 3, \"peak_time\": 0.1, "
            "\"rms\": 2.1213202, \"steps\": 2, \"not_finite\": 0},\n"
            " {\"directory\": \"runs/b,2\", \"node\": 7, \"quantity\": \"velocity\", \"direction\": \"y\", "
            "\"max\": null, \"max_time\": null, \"min\": null, \"min_time\": null, \"peak\": null, \"peak_time\": null, "
            "\"rms\": null, \"steps\": 0, \"not_finite\": 0}\n"
            "]\n");
  std::ostringstream none;
  writePeakJson({}, none);
  EXPECT_EQ(none.str(), "[]\n");
}

// The rows of a model as users have them: every quantity and direction of nodes up to 400,
// figures of seven digits in exponent form, times of 60 s at DT 0.005.
std::vector<PeakRow> modelRows(bool withNotFinite) {
  std::vector<PeakRow> rows;
  for (const std::int32_t node : {2, 399, 400}) {
    for (const char quantity : {'d', 'v', 'a'}) {
      for (const char direction : {'x', 'y', 'z'}) {
        PeakStatistics s;
        s.add(1737.0f * 0.005f, -1.234567e-5f * static_cast<float>(node));
        s.add(11999.0f * 0.005f, 7.654321e-5f);
        s.add(12000.0f * 0.005f, withNotFinite && node == 399 ? std::numeric_limits<float>::quiet_NaN() : 0.0f);
        rows.push_back({"w", node, quantity, direction, s, 0.005f});
      }
    }
  }
  return rows;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A table narrows only as far as it must: whole at any width it fits, quantity and direction
// joined at 100 columns, the counts every row shares below it, |peak| left out at 80.
TEST(PeakTable, NarrowsToTheWidth) {
  const struct {
    std::size_t width;
    bool withNotFinite;
    std::vector<std::string> expected;  // the header, the row of node 400 ax, the lines under the table
  } cases[] = {
      {kWholeLines, false,
       {"node  quantity      direction           max    time            min   time        |peak|    time           rms  steps  not finite",
        " 400  acceleration  x          7.654321e-05  59.995   -0.004938268  8.685   0.004938268   8.685   0.002851453      3           0"}},
      {100, false,
       {"node  qty           max    time            min   time        |peak|    time           rms",
        " 400  ax   7.654321e-05  59.995   -0.004938268  8.685   0.004938268   8.685   0.002851453",
        "each history: 3 steps, 0 not finite"}},
      {80, false,
       {"node  qty           max    time            min   time           rms",
        " 400  ax   7.654321e-05  59.995   -0.004938268  8.685   0.002851453",
        "each history: 3 steps, 0 not finite",
        "|peak| (the larger of |max| and |min|) left out to fit; --wide shows it"}},
      // Counts that differ between rows stay in their columns, so |peak| leaves sooner.
      {120, true,
       {"node  qty           max    time            min   time        |peak|    time           rms  steps  not finite",
        " 400  ax   7.654321e-05  59.995   -0.004938268  8.685   0.004938268   8.685   0.002851453      3           0"}},
      {100, true,
       {"node  qty           max    time            min   time           rms  steps  not finite",
        " 400  ax   7.654321e-05  59.995   -0.004938268  8.685   0.002851453      3           0",
        "|peak| (the larger of |max| and |min|) left out to fit; --wide shows it"}},
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    writePeakTable(modelRows(c.withNotFinite), false, c.width, out);
    const auto lines = linesOf(out.str());
    ASSERT_EQ(lines.size(), 1 + 27 + c.expected.size() - 2) << out.str();
    EXPECT_EQ(lines[0], c.expected[0]) << c.width;
    EXPECT_EQ(lines[1 + 18 + 6], c.expected[1]) << c.width;
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 28, lines.end()),
              std::vector<std::string>(c.expected.begin() + 2, c.expected.end()))
        << c.width;
    for (const auto& line : lines) EXPECT_LE(line.size(), c.width) << line;
  }
}

// Histories with values that are not finite and one whose only value is subnormal, at a time
// that is not finite, made and written in the flush-to-zero mode the program runs in.
std::vector<PeakRow> rowsWithValuesThatAreNotFinite() {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  return {{"r", 1, 'd', 'x', statisticsOf({{0, nan}, {0.1f, 2}, {0.2f, -inf}, {0.3f, -1}})},
          {"r", 1, 'v', 'x', statisticsOf({{0, nan}, {0.1f, inf}})},
          {"r", 1, 'a', 'x', statisticsOf({{nan, std::bit_cast<float>(0x00000001u)}})}};
}

TEST(PeakTable, FiguresOfTheFiniteValuesAndACountOfTheOthers) {
  const test::FlushToZeroScope mode;
  ASSERT_TRUE(test::subnormalsReadAsZero());
  const struct {
    const char* name;
    void (*write)(const std::vector<PeakRow>&, std::ostream&);
    std::string expected;
  } cases[] = {
      {"table", [](const std::vector<PeakRow>& rows, std::ostream& out) { writePeakTable(rows, false, kWholeLines, out); },
       "node  quantity      direction           max  time           min  time        |peak|  time           rms  steps  not finite\n"
       "   1  displacement  x                     2   0.1            -1   0.3             2   0.1      1.581139      4           2\n"
       "   1  velocity      x                     -     -             -     -             -     -             -      2           2\n"
       "   1  acceleration  x          1.401298e-45   NaN  1.401298e-45   NaN  1.401298e-45   NaN  1.401298e-45      1           0\n"},
      {"csv", writePeakCsv,
       "directory,node,quantity,direction,max,max_time,min,min_time,peak,peak_time,rms,steps,not_finite\n"
       "r,1,displacement,x,2,0.1,-1,0.3,2,0.1,1.5811388,4,2\n"
       "r,1,velocity,x,,,,,,,,2,2\n"
       "r,1,acceleration,x,1e-45,NaN,1e-45,NaN,1e-45,NaN,1e-45,1,0\n"},
      {"json", writePeakJson,
       "[\n"
       " {\"directory\": \"r\", \"node\": 1, \"quantity\": \"displacement\", \"direction\": \"x\", "
       "\"max\": 2, \"max_time\": 0.1, \"min\": -1, \"min_time\": 0.3, \"peak\": 2, \"peak_time\": 0.1, "
       "\"rms\": 1.5811388, \"steps\": 4, \"not_finite\": 2},\n"
       " {\"directory\": \"r\", \"node\": 1, \"quantity\": \"velocity\", \"direction\": \"x\", "
       "\"max\": null, \"max_time\": null, \"min\": null, \"min_time\": null, \"peak\": null, \"peak_time\": null, "
       "\"rms\": null, \"steps\": 2, \"not_finite\": 2},\n"
       " {\"directory\": \"r\", \"node\": 1, \"quantity\": \"acceleration\", \"direction\": \"x\", "
       "\"max\": 1e-45, \"max_time\": null, \"min\": 1e-45, \"min_time\": null, \"peak\": 1e-45, \"peak_time\": null, "
       "\"rms\": 1e-45, \"steps\": 1, \"not_finite\": 0}\n"
       "]\n"},
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    c.write(rowsWithValuesThatAreNotFinite(), out);
    EXPECT_EQ(out.str(), c.expected) << c.name;
  }
}

// A strict reader takes the JSON whatever the values: no NaN nor infinity is ever written, and
// every number reads back to the figure it stands for.
TEST(PeakTable, StrictJsonReadersTakeEveryRow) {
  std::ostringstream out;
  {
    const test::FlushToZeroScope mode;
    writePeakJson(rowsWithValuesThatAreNotFinite(), out);
  }
  nlohmann::json json;
  ASSERT_NO_THROW(json = nlohmann::json::parse(out.str())) << out.str();
  ASSERT_EQ(json.size(), 3u);
  EXPECT_EQ(json[0]["max"].get<double>(), 2.0);
  EXPECT_EQ(json[0]["not_finite"], 2);
  for (const char* key : {"max", "max_time", "min", "min_time", "peak", "peak_time", "rms"}) {
    EXPECT_TRUE(json[1][key].is_null()) << key;
  }
  EXPECT_EQ(json[1]["steps"], 2);
  EXPECT_TRUE(json[2]["peak_time"].is_null());
  EXPECT_EQ(std::bit_cast<std::uint32_t>(static_cast<float>(json[2]["peak"].get<double>())), 0x00000001u);
}

}  // namespace
}  // namespace qtv
