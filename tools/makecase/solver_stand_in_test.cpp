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

}  // namespace
}  // namespace qtv
