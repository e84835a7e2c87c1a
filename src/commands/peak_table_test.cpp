#include "commands/peak_table.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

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
  return {{"runs/a", 12, 'd', 'x', statisticsOf({{stepTime(241), 0.5f}, {stepTime(242), -2}, {stepTime(243), 1.2345678f}})},
          {"runs/a", 12, 'a', 'z', statisticsOf({{0, 1e-5f}, {0.1f, 3}})},
          {"runs/b,2", 7, 'v', 'y', {}}};
}

std::string written(void (*write)(const std::vector<PeakRow>&, std::ostream&)) {
  std::ostringstream out;
  write(someRows(), out);
  return out.str();
}

TEST(PeakTable, AlignedColumnsForPeople) {
  std::ostringstream one, many;
  writePeakTable(someRows(), false, one);
  writePeakTable(someRows(), true, many);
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
            "runs/a,12,displacement,x,1.2345678,2.43,-2,2.42,2,2.42,1.387342490464,3,0\n"
            "runs/a,12,acceleration,z,3,0.1,1e-05,0,3,0.1,2.1213203435714276,2,0\n"
            "\"runs/b,2\",7,velocity,y,,,,,,,,0,0\n");
}

TEST(PeakTable, JsonArrayOfOneObjectPerHistory) {
  EXPECT_EQ(written(writePeakJson),
            "[\n"
            " {\"directory\": \"runs/a\", \"node\": 12, \"quantity\": \"displacement\", \"direction\": \"x\", "
            "\"max\": 1.2345678, \"max_time\": 2.43, \"min\": -2, \"min_time\": 2.42, \"peak\": 2, \"peak_time\": 2.42, "
            "\"rms\": 1.387342490464, \"steps\": 3, \"not_finite\": 0},\n"
            " {\"directory\": \"runs/a\", \"node\": 12, \"quantity\": \"acceleration\", \"direction\": \"z\", "
            "\"max\": 3, \"max_time\": 0.1, \"min\": 1e-05, \"min_time\": 0, \"peak\": 3, \"peak_time\": 0.1, "
            "\"rms\": 2.1213203435714276, \"steps\": 2, \"not_finite\": 0},\n"
            " {\"directory\": \"runs/b,2\", \"node\": 7, \"quantity\": \"velocity\", \"direction\": \"y\", "
            "\"max\": null, \"max_time\": null, \"min\": null, \"min_time\": null, \"peak\": null, \"peak_time\": null, "
            "\"rms\": null, \"steps\": 0, \"not_finite\": 0}\n"
            "]\n");
  std::ostringstream none;
  writePeakJson({}, none);
  EXPECT_EQ(none.str(), "[]\n");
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
      {"table", [](const std::vector<PeakRow>& rows, std::ostream& out) { writePeakTable(rows, false, out); },
       "node  quantity      direction           max  time           min  time        |peak|  time           rms  steps  not finite\n"
       "   1  displacement  x                     2   0.1            -1   0.3             2   0.1      1.581139      4           2\n"
       "   1  velocity      x                     -     -             -     -             -     -             -      2           2\n"
       "   1  acceleration  x          1.401298e-45   NaN  1.401298e-45   NaN  1.401298e-45   NaN  1.401298e-45      1           0\n"},
      {"csv", writePeakCsv,
       "directory,node,quantity,direction,max,max_time,min,min_time,peak,peak_time,rms,steps,not_finite\n"
       "r,1,displacement,x,2,0.1,-1,0.3,2,0.1,1.5811388300841898,4,2\n"
       "r,1,velocity,x,,,,,,,,2,2\n"
       "r,1,acceleration,x,1e-45,NaN,1e-45,NaN,1e-45,NaN,1.401298464324817e-45,1,0\n"},
      {"json", writePeakJson,
       "[\n"
       " {\"directory\": \"r\", \"node\": 1, \"quantity\": \"displacement\", \"direction\": \"x\", "
       "\"max\": 2, \"max_time\": 0.1, \"min\": -1, \"min_time\": 0.3, \"peak\": 2, \"peak_time\": 0.1, "
       "\"rms\": 1.5811388300841898, \"steps\": 4, \"not_finite\": 2},\n"
       " {\"directory\": \"r\", \"node\": 1, \"quantity\": \"velocity\", \"direction\": \"x\", "
       "\"max\": null, \"max_time\": null, \"min\": null, \"min_time\": null, \"peak\": null, \"peak_time\": null, "
       "\"rms\": null, \"steps\": 2, \"not_finite\": 2},\n"
       " {\"directory\": \"r\", \"node\": 1, \"quantity\": \"acceleration\", \"direction\": \"x\", "
       "\"max\": 1e-45, \"max_time\": null, \"min\": 1e-45, \"min_time\": null, \"peak\": 1e-45, \"peak_time\": null, "
       "\"rms\": 1.401298464324817e-45, \"steps\": 1, \"not_finite\": 0}\n"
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
