/*
 * Finds, from each read results file's last step for a node, the first visited window step whose
 * record the node's walk would miss, and counts the steps that walk visits. Both functions look at
 * only the files the plan reads.
 */
#include "extraction/window_records.h"

#include <algorithm>
#include <limits>

namespace qtv {

namespace {

// The first visited step whose record of `node` the file does not hold.
std::optional<std::int64_t> firstMissingStep(const ResultsFile& file, const StepWindow& window, std::int32_t node) {
  // A negative first step is missing whatever the file holds: firstVisitedAfter(first - 1) gives
  // the first step itself whenever it is visited.
  if (window.firstStep() < 0) return window.firstVisitedAfter(window.firstStep() - 1);
  return window.firstVisitedAfter(file.lastStepOf(node));
}

}  // namespace

WindowRecords::WindowRecords(ResultsFiles& results, const ExtractionPlan& plan)
    : u01_(plan.readsU01() ? &results.displacementsAndVelocities : nullptr),
      u2_(plan.readsU2() ? &results.accelerations : nullptr),
      window_(plan.window) {}

std::optional<WindowRecords::MissingRecord> WindowRecords::firstMissingRecord(std::int32_t node) const {
  std::optional<std::int64_t> step01, step2;
  if (u01_ != nullptr) step01 = firstMissingStep(*u01_, window_, node);
  if (u2_ != nullptr) step2 = firstMissingStep(*u2_, window_, node);
  // `<=` gives u01.unf a tie, so step 5 missing from both files names u01.unf.
  if (step01 && (!step2 || *step01 <= *step2)) return MissingRecord{u01_, *step01};
  if (step2) return MissingRecord{u2_, *step2};
  return std::nullopt;
}

void WindowRecords::requireRecords(std::int32_t node) const {
  if (const auto missing = firstMissingRecord(node)) missing->file->failToRead(missing->step, node);
}

std::int64_t WindowRecords::visitedSteps(std::int32_t node) const {
  std::int64_t steps = std::numeric_limits<std::int64_t>::max();
  for (const ResultsFile* file : {u01_, u2_}) {
    if (file != nullptr) steps = std::min(steps, window_.visitedStepsUpTo(file->lastStepOf(node)));
  }
  // With neither file read, the loop leaves INT64_MAX, so this returns 0 instead.
  return readsAny() ? steps : 0;
}

}  // namespace qtv
