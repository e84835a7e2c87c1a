/*
 * Checks the three peak writers against exact expected text built from three fixed rows: two
 * histories of one work directory and one of a directory with a comma in its name whose statistics
 * saw no step. The expected strings pin the column widths and alignment, the "-", empty and null
 * forms of missing figures, CSV quoting and the JSON layout.
 */
#include "driver/peak_table.h"

#include <gtest/gtest.h>

#include <sstream>

namespace qtv {
namespace {

PeakStatistics statisticsOf(std::initializer_list<std::pair<float, float>> steps) {
  PeakStatistics statistics;
  // Pairs are added in the order given, time first, so each time stays with the value it came
  // with.
  for (const auto& [time, value] : steps) statistics.add(time, value);
  return statistics;
}

// Two histories of one work directory, one of another (with a comma in its name) whose window
// held no step.
std::vector<PeakRow> someRows() {
  // First row: values 0.5, -2 and 1.25 give max 1.25 at 0.2, min -2 at 0.1, peak 2 at 0.1 and rms
  // sqrt((0.25 + 4 + 1.5625) / 3) = 1.39194...; second row: 1e-5 and 3 give rms sqrt(4.5) =
  // 2.12132....
  return {{"runs/a", 12, 'd', 'x', statisticsOf({{0, 0.5f}, {0.1f, -2}, {0.2f, 1.25f}})},
          {"runs/a", 12, 'a', 'z', statisticsOf({{0, 1e-5f}, {0.1f, 3}})},
          {"runs/b,2", 7, 'v', 'y', {}}};
}

// Takes only the writers with a rows-and-stream signature; writePeakTable has an extra flag and is
// called directly.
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
            "node  quantity      dir   max  time    min  time  |peak|  time                 rms  steps\n"
            "  12  displacement  x    1.25   0.2     -2   0.1       2   0.1  1.3919410907075054      3\n"
            "  12  acceleration  z       3   0.1  1e-05     0       3   0.1  2.1213203435714276      2\n"
            "   7  velocity      y       -     -      -     -       -     -                   -      0\n");
  EXPECT_EQ(many.str().substr(0, many.str().find('\n')),
            "directory  node  quantity      dir   max  time    min  time  |peak|  time                 rms  steps");
  // "directory" sets that column to 9 wide, so "runs/b,2" gets one pad blank, then the two-blank
  // gap, then node 7 right-aligned in 4.
  EXPECT_NE(many.str().find("\nruns/b,2      7  velocity      y"), std::string::npos) << many.str();
}

TEST(PeakTable, CsvWithTheDirectoryOnEveryRow) {
  EXPECT_EQ(written(writePeakCsv),
            "directory,node,quantity,direction,max,max_time,min,min_time,peak,peak_time,rms,steps\n"
            "runs/a,12,displacement,x,1.25,0.2,-2,0.1,2,0.1,1.3919410907075054,3\n"
            "runs/a,12,acceleration,z,3,0.1,1e-05,0,3,0.1,2.1213203435714276,2\n"
            "\"runs/b,2\",7,velocity,y,,,,,,,,0\n");
}

TEST(PeakTable, JsonArrayOfOneObjectPerHistory) {
  EXPECT_EQ(written(writePeakJson),
            "[\n"
            " {\"directory\": \"runs/a\", \"node\": 12, \"quantity\": \"displacement\", \"direction\": \"x\", "
            "\"max\": 1.25, \"maxTime\": 0.2, \"min\": -2, \"minTime\": 0.1, \"peak\": 2, \"peakTime\": 0.1, "
            "\"rms\": 1.3919410907075054, \"steps\": 3},\n"
            " {\"directory\": \"runs/a\", \"node\": 12, \"quantity\": \"acceleration\", \"direction\": \"z\", "
            "\"max\": 3, \"maxTime\": 0.1, \"min\": 1e-05, \"minTime\": 0, \"peak\": 3, \"peakTime\": 0.1, "
            "\"rms\": 2.1213203435714276, \"steps\": 2},\n"
            " {\"directory\": \"runs/b,2\", \"node\": 7, \"quantity\": \"velocity\", \"direction\": \"y\", "
            "\"max\": null, \"maxTime\": null, \"min\": null, \"minTime\": null, \"peak\": null, \"peakTime\": null, "
            "\"rms\": null, \"steps\": 0}\n"
            "]\n");
  std::ostringstream none;
  // An empty row list must still give a valid JSON array.
  writePeakJson({}, none);
  EXPECT_EQ(none.str(), "[]\n");
}

}  // namespace
}  // namespace qtv
