/*
 * Tests computePeaks and runPeaks on generated work directories of three nodes with two degrees of
 * freedom over eleven steps. Their values come from fixtureValue, so each expected maximum,
 * minimum, peak and RMS can be worked out by hand from kSeries. peaksOf takes the same steps
 * runPeaks takes for one directory: it chooses the run parameters, then computes the rows. The
 * tests cover time windows and step frequency, row order, several directories in CSV, the note on
 * differing default directions, and errors that end a run or leave one directory out.
 */
#include "commands/peaks_command.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <sstream>

#include "machine_file_system.h"
#include "platform/program_end.h"
#include "scripted_platform.h"
#include "scripted_run.h"
#include "work_directory_fixture.h"

namespace qtv {
namespace {

using test::CaseShape;
using test::WorkDirectoryFixture;

// The series every history of the fixture is made of, one value per step 0 .. 10.
constexpr float kSeries[] = {0, 5, -1, 2, -7, 3, 9, -2, 1, 4, -3};

// Nodes 1 (restrained) to 3, x and y, DT 0.1, TT 1, steps 0 .. 10. Of node k at step s:
// displacement x = k*v, y = -v (never positive); velocity x = v + 100, y = s/2; acceleration
// x = -2v, y = s; v = kSeries[s]. Unread words hold 9999.
float fixtureValue(int file, std::int32_t node, std::int64_t step, int word) {
  // The step indexes kSeries directly, so it must stay within 0 to 10.
  const float v = kSeries[step];
  const float s = static_cast<float>(step);
  if (file == 1) {
    const float words[] = {static_cast<float>(node) * v, -v, v + 100, s / 2};
    // File 1 holds displacement then velocity. For node 2 at step 6 (v = 9) the words are 18, -9,
    // 109, 3.
    return word < 4 ? words[word] : 9999;
  }
  // File 2 holds acceleration: for node 2 at step 6 the words are -18 and 6.
  const float words[] = {-2 * v, s};
  return word < 2 ? words[word] : 9999;
}

// A storedSteps below 11 makes results files shorter than the run declares. With 5, u01.unf holds
// 5 × 3 = 15 records, and node 2 at step 5 needs record 17.
CaseShape fixtureShape(std::int64_t storedSteps = 11) {
  return CaseShape{.nodeCount = 3, .dofPerNode = 2, .restrainedNodes = {1}, .DT = "0.1", .TT = "1.0",
                   .stepCount = 11, .storedSteps = storedSteps};
}

// One expected row. Steps are turned into times by timeOf, and the expected RMS is
// sqrt(sumOfSquares / steps).
struct Expected {
  char quantity, direction;
  float maximum;
  int maximumStep;
  float minimum;
  int minimumStep;
  float peakValue;
  int peakStep;
  double sumOfSquares;
  int steps;
};

// One file system serves every test; each fixture lives at its own path.
test::MachineFileSystem files;

// Step 6 gives 0.6f. The times are compared with EXPECT_EQ, so this float product must match the
// times the statistics report.
float timeOf(int step) { return static_cast<float>(step) * 0.1f; }

// The work directory in `options` is replaced, so the cases pass an empty one.
std::vector<PeakRow> peaksOf(const WorkDirectoryFixture& work, ExtractOptions options) {
  options.workDirectory = work.path();
  RecordingConsole notices;
  std::ostringstream errors;
  RunParameters parameters;
  const AnalysisDescription description = chooseRunParameters(options, parameters, notices, files, errors);
  return computePeaks(files, work.path(), description, parameters);
}

TEST(PeaksCommand, FiguresOfTheStepsAHistoryWouldHold) {
  WorkDirectoryFixture work;
  work.writeCase(fixtureShape(), fixtureValue);
  const struct {
    const char* name;
    std::optional<std::string> start, end, every;
    std::vector<Expected> rows;  // of node 2
  } cases[] = {
      // Steps 2 .. 7: v = -1 2 -7 3 9 -2; step 2 lies before the Start Time.
      {"a window from mid-file",
       "0.25",
       "0.75",
       std::nullopt,
       {{'d', 'x', 18, 6, -14, 4, 18, 6, 4 * 148.0, 6},
        {'d', 'y', 7, 4, -9, 6, -9, 6, 148, 6},
        {'v', 'x', 109, 6, 93, 4, 109, 6, 99 * 99 + 102 * 102 + 93 * 93 + 103 * 103 + 109 * 109 + 98 * 98, 6},
        {'v', 'y', 3.5f, 7, 1, 2, 3.5f, 7, 1 + 2.25 + 4 + 6.25 + 9 + 12.25, 6},
        {'a', 'x', 14, 4, -18, 6, -18, 6, 4 * 148.0, 6},
        {'a', 'y', 7, 7, 2, 2, 7, 7, 4 + 9 + 16 + 25 + 36 + 49, 6}}},
      // Steps 0, 3, 6, 9: v = 0 2 9 4.
      {"Step Frequency 3",
       std::nullopt,
       std::nullopt,
       "3",
       {{'d', 'x', 18, 6, 0, 0, 18, 6, 4 * 101.0, 4},
        {'d', 'y', 0, 0, -9, 6, -9, 6, 101, 4},
        {'v', 'x', 109, 6, 100, 0, 109, 6, 100 * 100 + 102 * 102 + 109 * 109 + 104 * 104, 4},
        {'v', 'y', 4.5f, 9, 0, 0, 4.5f, 9, 2.25 + 9 + 20.25, 4},
        {'a', 'x', 0, 0, -18, 6, -18, 6, 4 * 101.0, 4},
        {'a', 'y', 9, 9, 0, 0, 9, 9, 9 + 36 + 81, 4}}},
      // A step whose time equals the End Time is visited.
      {"one step at the End Time", "0.6", "0.6", std::nullopt,
       {{'d', 'x', 18, 6, 18, 6, 18, 6, 324, 1}, {'d', 'y', -9, 6, -9, 6, -9, 6, 81, 1},
        {'v', 'x', 109, 6, 109, 6, 109, 6, 109 * 109, 1}, {'v', 'y', 3, 6, 3, 6, 3, 6, 9, 1},
        {'a', 'x', -18, 6, -18, 6, -18, 6, 324, 1}, {'a', 'y', 6, 6, 6, 6, 6, 6, 36, 1}}},
  };
  // For the first case, node 2's displacement x is 2v over v = -1 2 -7 3 9 -2, i.e. -2 4 -14 6 18
  // -4. That gives maximum 18 at step 6, minimum -14 at step 4, and a sum of squares of 4 ×
  // (1+4+49+9+81+4) = 4 × 148.
  for (const auto& c : cases) {
    // Node 2, all three quantities and both directions, so each case expects six rows in d, v, a
    // then x, y order.
    const auto rows = peaksOf(work, {"", "2", c.start, c.end, c.every, "d,v,a", "x,y"});
    ASSERT_EQ(rows.size(), c.rows.size()) << c.name;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const Expected& e = c.rows[i];
      const PeakStatistics& s = rows[i].statistics;
      SCOPED_TRACE(std::string(c.name) + ", " + e.quantity + e.direction);
      EXPECT_EQ(rows[i].node, 2);
      EXPECT_EQ(rows[i].quantity, e.quantity);
      EXPECT_EQ(rows[i].direction, e.direction);
      EXPECT_EQ(s.count(), e.steps);
      EXPECT_EQ(s.maximum(), e.maximum);
      EXPECT_EQ(s.maximumTime(), timeOf(e.maximumStep));
      EXPECT_EQ(s.minimum(), e.minimum);
      EXPECT_EQ(s.minimumTime(), timeOf(e.minimumStep));
      EXPECT_EQ(s.peakValue(), e.peakValue);
      // The peak is the magnitude of the signed peak value: displacement y's -9 gives 9.
      EXPECT_EQ(s.peak(), std::fabs(e.peakValue));
      EXPECT_EQ(s.peakTime(), timeOf(e.peakStep));
      // The RMS is compared only nearly, since it comes from a sum of squares rather than one
      // stored value.
      EXPECT_DOUBLE_EQ(s.rms(), std::sqrt(e.sumOfSquares / e.steps));
    }
  }
}

// Nodes, quantities and directions are given out of order here; the rows still come out sorted.
TEST(PeaksCommand, RowsFollowTheNodesThenQuantitiesThenDirections) {
  WorkDirectoryFixture work;
  work.writeCase(fixtureShape(), fixtureValue);
  const auto rows = peaksOf(work, {"", "3,2", std::nullopt, std::nullopt, std::nullopt, "a,d", "y,x"});
  std::vector<std::string> order;
  for (const auto& row : rows) order.push_back(std::to_string(row.node) + row.quantity + row.direction);
  // Node 2's four rows come before node 3's, and displacement comes before acceleration.
  EXPECT_EQ(order, (std::vector<std::string>{"2dx", "2dy", "2ax", "2ay", "3dx", "3dy", "3ax", "3ay"}));
  // Node 3's displacement x is 3v: its largest magnitude is 27 at step 6.
  EXPECT_EQ(rows[4].statistics.peakValue(), 27);
}

TEST(PeaksCommand, SeveralWorkDirectoriesMakeOneTableWithADirectoryColumn) {
  WorkDirectoryFixture first, second;
  first.writeCase(fixtureShape(), fixtureValue);
  second.writeCase(fixtureShape(), [](int file, std::int32_t node, std::int64_t step, int word) {
    return 2 * fixtureValue(file, node, step, word);
  });
  // Two directories turn on the directory column; CSV makes the whole output exact to compare.
  PeaksOptions options{{first.path(), second.path()}, {"", "2", {}, {}, {}, "d", "x"}, PeaksFormat::Csv};
  RecordingConsole notices;
  std::ostringstream out, errors;
  EXPECT_EQ(runPeaks(options, notices, files, out, errors), 0);
  // Node 2's displacement x is 2v over all 11 steps: the squares of v add up to 199, so the RMS is
  // sqrt(796 / 11). The second directory doubles every value and so the RMS.
  const double rms = std::sqrt(4 * (0 + 25 + 1 + 4 + 49 + 9 + 81 + 4 + 1 + 16 + 9) / 11.0);
  char rmsText[32], doubleRmsText[32];
  // The RMS as the values are: the nearest float.
  *std::to_chars(rmsText, rmsText + 31, static_cast<float>(rms)).ptr = 0;
  *std::to_chars(doubleRmsText, doubleRmsText + 31, static_cast<float>(2 * rms)).ptr = 0;
  // The doubled directory's figures are 36 and -28 at the same times 0.6 and 0.4; not_finite is 0
  // in both.
  EXPECT_EQ(out.str(), "directory,node,quantity,direction,max,max_time,min,min_time,peak,peak_time,rms,steps,not_finite\n" +
                           first.path() + ",2,displacement,x,18,0.6,-14,0.4,18,0.6," + rmsText + ",11,0\n" +
                           second.path() + ",2,displacement,x,36,0.6,-28,0.4,36,0.6," + doubleRmsText + ",11,0\n");
}

// Without --directions a 2-dof run shows y and a 3-dof run z: the table says so under it.
TEST(PeaksCommand, ATableOfDirectoriesWithDifferentDefaultDirectionsSaysSo) {
  WorkDirectoryFixture twoDof, threeDof, alsoTwoDof;
  twoDof.writeCase(fixtureShape(), fixtureValue);
  alsoTwoDof.writeCase(fixtureShape(), fixtureValue);
  CaseShape shape = fixtureShape();
  // With three degrees of freedom the default direction is z, against y for the two-dof runs.
  shape.dofPerNode = 3;
  threeDof.writeCase(shape, fixtureValue);
  const auto table = [](std::vector<std::string> directories, std::optional<std::string> directions) {
    PeaksOptions options{std::move(directories), {"", "2", {}, {}, {}, "d", directions}, PeaksFormat::Table};
    RecordingConsole notices;
    std::ostringstream out, errors;
    EXPECT_EQ(runPeaks(options, notices, files, out, errors), 0);
    return out.str();
  };
  const std::string mixed = table({twoDof.path(), threeDof.path()}, std::nullopt);
  // Searching back from size() - 2 skips the final newline, so this takes the last line, the note.
  EXPECT_EQ(mixed.substr(mixed.rfind('\n', mixed.size() - 2) + 1),
            "note: directions by default differ: " + twoDof.path() + " y, " + threeDof.path() + " z\n");
  // The same default everywhere, or directions given, need no note.
  for (const std::string& same : {table({twoDof.path(), alsoTwoDof.path()}, std::nullopt),
                                  table({twoDof.path(), threeDof.path()}, "x")}) {
    EXPECT_EQ(same.find("note:"), std::string::npos) << same;
  }
}

TEST(PeaksCommand, ChoicesAndFilesThatCannotServeEndTheRun) {
  WorkDirectoryFixture work, shortFiles, empty;
  work.writeCase(fixtureShape(), fixtureValue);
  shortFiles.writeCase(fixtureShape(5), fixtureValue);
  const auto run = [](std::vector<std::string> directories, std::optional<std::string> start,
                      std::optional<std::string> quantities) {
    PeaksOptions options{std::move(directories), {"", "2", start, {}, {}, quantities, {}}, PeaksFormat::Table};
    RecordingConsole notices;
    std::ostringstream out, errors;
    try {
      runPeaks(options, notices, files, out, errors);
    } catch (const UsageError& error) {
      EXPECT_EQ(out.str(), "");
      return "usage: " + std::string(error.what());
    } catch (const FatalError& error) {
      EXPECT_EQ(out.str(), "");
      return "fatal: " + std::string(error.what());
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(out.str(), "");
      // A ProgramEnd carries its exit status, and its message is already on `errors`.
      return "end " + std::to_string(end.status) + ": " + errors.str();
    }
    return std::string("no error");
  };
  // The phase plane "p" is refused as a usage error before any file is read.
  EXPECT_EQ(run({work.path()}, {}, "d,p"),
            "usage: --quantities: the phase plane has no peaks of its own; choose d, v or a");
  // A Start Time of 1.5 lies past TT 1.0, so the run ends with status 2.
  EXPECT_EQ(run({work.path()}, "1.5", {}), "end 2: qtv: --start: tStart must be less than TT (End Time)!\n");
  const std::string missing = run({shortFiles.path()}, {}, {});
  // rfind with position 0 tests only for a prefix: the error begins with the path of the short
  // u01.unf.
  EXPECT_EQ(missing.rfind("fatal: " + shortFiles.file("u01.unf"), 0), 0u) << missing;
}

// Of several work directories, each that cannot serve is one line on standard error; the rows
// of the others are all there, and the run ends with status 1.
TEST(PeaksCommand, BrokenWorkDirectoriesAmongSeveralAreReportedAndLeftOut) {
  WorkDirectoryFixture first, shortFiles, empty, last;
  first.writeCase(fixtureShape(), fixtureValue);
  shortFiles.writeCase(fixtureShape(5), fixtureValue);
  last.writeCase(fixtureShape(), fixtureValue);
  // `empty` has neither comdin.dat nor u01.unf, and `shortFiles` breaks during the pass; both sit
  // between two good directories.
  PeaksOptions options{{first.path(), empty.path(), shortFiles.path(), last.path()},
                       {"", "2", {}, {}, {}, "d", "x"},
                       PeaksFormat::Csv};
  RecordingConsole notices;
  std::ostringstream out, errors;
  EXPECT_EQ(runPeaks(options, notices, files, out, errors), 1);
  EXPECT_EQ(errors.str(), "qtv: " + empty.path() + ": not a work directory: comdin.dat and u01.unf are needed\n" +
                              "qtv: " + shortFiles.file("u01.unf") +
                              ": the record of node 2 at step 5 lies beyond the end of the file (record 17, file "
                              "holds 15 records)\n");
  std::istringstream lines(out.str());
  std::vector<std::string> directories;
  // The first field of each CSV line is its directory; the header line gives "directory".
  for (std::string line; std::getline(lines, line);) directories.push_back(line.substr(0, line.find(',')));
  EXPECT_EQ(directories, (std::vector<std::string>{"directory", first.path(), last.path()}));
}

}  // namespace
}  // namespace qtv
