#pragma once
// Writes a case over time, as a running solver does: comdin.dat first and whole, then the
// results files grow step by step at a chosen rate, in writes of a chosen size that may end
// anywhere (within a record, too), with a pause, and an event where asked: a restart, a touch,
// a description written again or swapped for another model's, results cut, replaced or
// recreated, the folder removed, a record cut and never completed. Tests and demonstrations of following a run use it on real files.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "case_plan.h"
#include "sample_case.h"

namespace qtv {

// What a solver, or a person beside it, does to the folder on reaching a step (once).
enum class SolverEventKind {
  Restart,                // the results files truncated in place, the analysis started again
  Touch,                  // comdin.dat and the results files get a new time, nothing else
  RewriteDescription,     // comdin.dat written again in place with the same content
  RenameDescriptionOver,  // a copy of comdin.dat renamed over it, as cp, rsync and editors do
  // Another model (`other`): its comdin.dat renamed in, then the results truncated; or the
  // other way round; or its comdin.dat written in place in two writes 50 ms apart. The other
  // model's analysis then runs from step 0.
  SwapDescriptionFirst,
  SwapResultsFirst,
  SwapInPlace,
  // The results truncated in place and written at once to ten steps past the old size by an
  // analysis of the same description under a ground motion twice as strong (a load record
  // comdin.dat does not hold), which then goes on.
  Regrow,
  ReplaceResults,   // new empty results files renamed over the old ones, the analysis from step 0
  Recreate,         // the results files deleted and created again 20 ms later, from step 0
  RemoveFolder,     // the folder removed and, 0.5 s later, written again from comdin.dat on
  CutRecord,        // half of the step's bytes written (a record cut), then nothing more, ever
};

struct SolverEvent {
  std::int64_t step = 0;
  SolverEventKind kind = SolverEventKind::Restart;
};

// The event's name on the command line ("swap-results-first"), and the names.
std::optional<SolverEventKind> solverEventKind(const std::string& name);
std::string solverEventNames();

struct SolverPace {
  double stepsPerSecond = 100;
  // Bytes of each write to a results file; what is left of a step waits for the next step's
  // bytes, so between writes a file usually ends within a record. 0: each step in one write.
  std::size_t chunkBytes = 0;
  // Before writing step `pauseStep` (the first time), nothing is written for `pauseSeconds`;
  // a pause before step 0 leaves the results files not there yet. The event comes after it.
  std::optional<std::int64_t> pauseStep;
  double pauseSeconds = 0;
  std::optional<SolverEvent> event;
};

// Writes the case into `directory` at `pace`; a swap brings in `other`. Throws FatalError naming
// the file that cannot be written.
CaseSizes writeCaseOverTime(const CasePlan& plan, const std::filesystem::path& directory, const SolverPace& pace,
                            const CasePlan* other = nullptr);

}  // namespace qtv
