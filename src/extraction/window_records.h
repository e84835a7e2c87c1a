#pragma once
// The records the walk over the time window needs, and what the results files' sizes tell of
// them before any is read. u01.unf is read for displacement, velocity or the phase plane,
// u2.unf for acceleration; a node's walk would stop at the first visited step whose record a
// file lacks, u01.unf before u2.unf within a step (the order of the reads).
#include <cstdint>
#include <optional>

#include "extraction/extraction_plan.h"
#include "extraction/step_window.h"
#include "input/results_files.h"

namespace qtv {

class WindowRecords {
 public:
  WindowRecords(ResultsFiles& results, const ExtractionPlan& plan);

  ResultsFile* u01() const { return u01_; }  // null when not read
  ResultsFile* u2() const { return u2_; }    // null when not read
  bool readsAny() const { return u01_ != nullptr || u2_ != nullptr; }

  struct MissingRecord {
    const ResultsFile* file;
    std::int64_t step;
  };
  // The first record the walk of `node` would miss, if any.
  std::optional<MissingRecord> firstMissingRecord(std::int32_t node) const;
  // Throws the FatalError of that record, naming the file; returns when there is none.
  void requireRecords(std::int32_t node) const;
  // The steps the walk visits, counted for a node whose records are all there.
  std::int64_t visitedSteps(std::int32_t node) const;

 private:
  ResultsFile* u01_;
  ResultsFile* u2_;
  const StepWindow& window_;
};

}  // namespace qtv
