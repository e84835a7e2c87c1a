#include "extraction/followed_run.h"

#include <algorithm>

#include "input/work_directory.h"
#include "platform/program_end.h"

namespace qtv {
namespace {

std::vector<ResultsGrowth::Watched> watchedFiles(const ExtractionPlan& plan) {
  std::vector<ResultsGrowth::Watched> watched;
  if (plan.readsU01()) {
    watched.push_back({"u01.unf", ResultsLayout::displacementsAndVelocities(plan.nodeCount, plan.dofPerNode)});
  }
  if (plan.readsU2()) watched.push_back({"u2.unf", ResultsLayout::accelerations(plan.nodeCount, plan.dofPerNode)});
  return watched;
}

}  // namespace

FollowedRun::FollowedRun(FileSystem& files, std::string workDirectory, const ExtractionPlan& plan,
                         std::int64_t stepCount, float DT, std::vector<ChosenNode> nodes,
                         std::function<double()> seconds, const std::vector<StaleFile>& staleFiles)
    : files_(files),
      workDirectory_(std::move(workDirectory)),
      plan_(plan),
      stepCount_(std::max<std::int64_t>(stepCount, 0)),
      DT_(DT),
      nodes_(std::move(nodes)),
      seconds_(std::move(seconds)),
      growth_(files, workDirectory_, watchedFiles(plan), staleFiles),
      start_(seconds_()),
      lastArrival_(start_) {}

void FollowedRun::handStepsBelow(std::int64_t wholeSteps) {
  const std::int64_t visited = plan_.window.visitedStepsUpTo(wholeSteps - 1);
  if (visited <= visitedHanded_) return;
  // A file is opened once it holds a step, and read through the same descriptor as it grows.
  auto open = [&](std::unique_ptr<ResultsFile>& file, bool reads, const char* name, ResultsLayout layout) {
    if (reads && !file) {
      file = std::make_unique<ResultsFile>(files_, workDirectoryFile(workDirectory_, name), layout);
    }
  };
  open(u01_, plan_.readsU01(), "u01.unf", ResultsLayout::displacementsAndVelocities(plan_.nodeCount, plan_.dofPerNode));
  open(u2_, plan_.readsU2(), "u2.unf", ResultsLayout::accelerations(plan_.nodeCount, plan_.dofPerNode));
  const ExtractionPass pass(u01_.get(), u2_.get(), plan_.dofPerNode,
                            plan_.window.tail(visitedHanded_), visited - visitedHanded_, kReadBlockBytes);
  pass.run(nodes_, &bytes_);
  visitedHanded_ = visited;
}

FollowStatus FollowedRun::update() {
  const double now = seconds_();
  GrowthLook look = growth_.look();
  FollowStatus status;
  status.stepCount = stepCount_;
  status.DT = DT_;
  status.timeTotal = static_cast<float>(std::max<std::int64_t>(stepCount_ - 1, 0)) * DT_;
  if (!look.restart.empty()) {
    status.restart = look.restart;
    status.staleFiles = look.held;
    return status;
  }
  if (look.grew) lastArrival_ = now;
  // Every file holds every step promised and nothing has arrived for a while, yet one still holds
  // bytes taken for a run that is gone: no solver ends a run without having begun each of its
  // files again, so they were begun again before the restart was seen, and are this run's.
  if (look.wholeSteps < stepCount_ && look.wholeStepsCountingStale >= stepCount_ &&
      now - lastArrival_ >= kSettleSeconds) {
    growth_.countStaleFiles();
    look = growth_.look();
  }
  const bool reads = plan_.readsU01() || plan_.readsU2();
  try {
    if (reads && !nodes_.empty()) handStepsBelow(look.wholeSteps);
  } catch (const FatalError&) {
    // A file cut or replaced between the look and the read ends before the bytes looked at:
    // the run started over, unless the file is as it was and the read itself failed.
    const GrowthLook again = growth_.look();
    if (again.restart.empty()) throw;
    status.restart = again.restart;
    status.staleFiles = again.held;
    return status;
  }

  status.stepsHeld = reads ? look.wholeSteps : 0;
  status.timeReached = static_cast<float>(std::max<std::int64_t>(status.stepsHeld - 1, 0)) * DT_;
  if (stepsAtStart_ < 0) stepsAtStart_ = status.stepsHeld;
  // The rate of the steps that arrived while following, not of those already there.
  if (now > start_) {
    status.stepsPerSecond = static_cast<double>(status.stepsHeld - stepsAtStart_) / (now - start_);
  }
  status.secondsSinceArrival = now - lastArrival_;
  status.bytesRead = bytes_.total;
  const bool walked = !plan_.window.firstVisitedAfter(plan_.window.step(visitedHanded_ - 1)).has_value() &&
                      visitedHanded_ > 0;
  status.complete = walked || !reads ||
                    (status.stepsHeld >= stepCount_ && status.secondsSinceArrival >= kSettleSeconds);
  return status;
}

}  // namespace qtv
