#pragma once
// Writes a case over time, as a running solver does: comdin.dat first and whole, then the
// results files grow step by step at a chosen rate, in writes of a chosen size that may end
// anywhere (within a record, too), with a pause or a restart that truncates the files where
// asked. Tests and demonstrations of following a run use it on real files.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "case_plan.h"
#include "sample_case.h"

namespace qtv {

struct SolverPace {
  double stepsPerSecond = 100;
  // Bytes of each write to a results file; what is left of a step waits for the next step's
  // bytes, so between writes a file usually ends within a record. 0: each step in one write.
  std::size_t chunkBytes = 0;
  // Before writing step `pauseStep` (the first time), nothing is written for `pauseSeconds`.
  std::optional<std::int64_t> pauseStep;
  double pauseSeconds = 0;
  // On reaching step `restartStep` the first time, both results files are truncated and the
  // analysis starts again from step 0.
  std::optional<std::int64_t> restartStep;
};

// Writes the case into `directory` at `pace`. Throws FatalError naming the file that cannot be
// written.
CaseSizes writeCaseOverTime(const CasePlan& plan, const std::filesystem::path& directory, const SolverPace& pace);

}  // namespace qtv
