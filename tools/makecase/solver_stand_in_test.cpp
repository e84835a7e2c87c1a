#include "solver_stand_in.h"

#include <gtest/gtest.h>

#include <chrono>

#include "scratch_files.h"

namespace qtv {
namespace {

using test::contentOf;
using test::freshFolder;

namespace fs = std::filesystem;

struct PaceCase {
  const char* name;
  SolverPace pace;
  double leastSeconds;  // the run cannot be over sooner
};

// However it is paced, cut, paused or restarted, the case written over time ends as the one
// written at once, and takes at least its steps' time and its pause.
TEST(SolverStandIn, EndsWithTheFilesOfTheCaseWrittenAtOnce) {
  CaseOptions options;
  options.nodeCount = 5;
  options.dofPerNode = 2;
  options.duration = 0.3;  // 31 steps
  const CasePlan plan = planCase(options);
  const fs::path whole = freshFolder("stand_in_whole");
  writeSampleCase(plan, whole);

  const PaceCase cases[] = {
      {"whole steps", {1000, 0, {}, 0, {}}, 0.03},
      {"steps gathered into large writes", {1000, std::size_t{1} << 20, {}, 0, {}}, 0.03},
      {"cut within records", {1000, 7, {}, 0, {}}, 0.03},
      {"paused", {1000, 13, 10, 0.2, {}}, 0.23},
      {"restarted", {1000, 5, {}, 0, SolverEvent{12, SolverEventKind::Restart}}, 0.04},
  };
  for (const PaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = freshFolder("stand_in_paced");
    const auto start = std::chrono::steady_clock::now();
    const CaseSizes sizes = writeCaseOverTime(plan, folder, c.pace);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(seconds, c.leastSeconds);
    for (const char* name : {"comdin.dat", "u01.unf", "u2.unf"}) {
      EXPECT_EQ(contentOf(folder / name), contentOf(whole / name)) << name;
    }
    EXPECT_EQ(sizes.u01Bytes, fs::file_size(whole / "u01.unf"));
    EXPECT_EQ(sizes.u2Bytes, fs::file_size(whole / "u2.unf"));
  }
}

// Each event leaves the files its words promise: those of the case written at once, of the
// other model, of the stronger ground motion, or cut within a record.
TEST(SolverStandIn, EachEventLeavesTheFilesItPromises) {
  CaseOptions options;
  options.nodeCount = 5;
  options.dofPerNode = 2;
  options.duration = 0.2;  // 21 steps
  const CasePlan plan = planCase(options);
  CaseOptions bigger = options;
  bigger.nodeCount = 8;
  const CasePlan other = planCase(bigger);
  CasePlan stronger = plan;
  stronger.groundScale = 2;
  const fs::path whole = freshFolder("stand_in_event_whole"), swapped = freshFolder("stand_in_event_other"),
                 strong = freshFolder("stand_in_event_strong");
  writeSampleCase(plan, whole);
  writeSampleCase(other, swapped);
  writeSampleCase(stronger, strong);
  using enum SolverEventKind;
  const struct {
    SolverEventKind kind;
    const fs::path& like;
  } cases[] = {
      {Restart, whole},           {Touch, whole},           {RewriteDescription, whole}, {RenameDescriptionOver, whole},
      {SwapDescriptionFirst, swapped}, {SwapResultsFirst, swapped}, {SwapInPlace, swapped},  {Regrow, strong},
      {ReplaceResults, whole},    {Recreate, whole},        {RemoveFolder, whole},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    const fs::path folder = freshFolder("stand_in_event");
    writeCaseOverTime(plan, folder, {1000, 7, {}, 0, SolverEvent{12, c.kind}}, &other);
    for (const char* name : {"comdin.dat", "u01.unf", "u2.unf"}) {
      EXPECT_EQ(contentOf(folder / name), contentOf(c.like / name)) << name;
    }
    EXPECT_FALSE(fs::exists(folder / "comdin.dat.new"));
  }
  // Cut: twelve steps and half of the thirteenth's bytes, within a record.
  const fs::path folder = freshFolder("stand_in_event");
  const CaseSizes sizes = writeCaseOverTime(plan, folder, {1000, 7, {}, 0, SolverEvent{12, CutRecord}});
  const std::string u01 = contentOf(whole / "u01.unf");
  const std::uint64_t step = u01.size() / static_cast<std::uint64_t>(plan.storedStepCount);
  EXPECT_EQ(sizes.u01Bytes, 12 * step + step / 2);
  EXPECT_EQ(contentOf(folder / "u01.unf"), u01.substr(0, 12 * step + step / 2));
  EXPECT_EQ(solverEventKind("swap-in-place"), SwapInPlace);
  EXPECT_EQ(solverEventKind("swap"), std::nullopt);
}

}  // namespace
}  // namespace qtv
