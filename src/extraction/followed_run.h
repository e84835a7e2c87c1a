#pragma once
// A run followed while the solver writes it: at every update the visited steps of the window
// that have become whole in every results file the plan reads are handed to the sinks, through
// the same pass as a whole run, so only the new bytes are read; a step still being written is
// left for a later update. The update also tells how far the run is, how fast it grows, when
// the last bytes arrived, and whether it is complete or started over.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "extraction/extraction_pass.h"
#include "extraction/extraction_plan.h"
#include "extraction/results_growth.h"
#include "input/results_files.h"
#include "platform/file_system.h"

namespace qtv {

struct FollowStatus {
  std::int64_t stepsHeld = 0;   // whole steps in every results file read
  std::int64_t stepCount = 0;   // the steps the description promises
  float timeReached = 0;        // of the last whole step
  float timeTotal = 0;          // of step stepCount - 1
  float DT = 0;                 // the run's time step: the times show as their steps' times
  double stepsPerSecond = 0;    // steps arrived since the follow began, per second
  double secondsSinceArrival = 0;  // since a results file last grew (or the follow began)
  std::uint64_t bytesRead = 0;  // of the results files, since the follow began
  // Every step the description promises is there and the files have stopped growing for a
  // moment (a solver may write a step or two past the promise, as the window may visit them),
  // or the window has been walked to its end.
  bool complete = false;
  // Why the run started over, when it did: the sinks hold steps of a run that is gone, and the
  // follow must begin again from comdin.dat.
  std::string restart;
  std::vector<StaleFile> staleFiles;  // on a restart, see GrowthLook::held
};

class FollowedRun {
 public:
  // Files that have stopped growing for this long count as finished once complete.
  static constexpr double kSettleSeconds = 1.0;

  // `nodes` are the plan's nodes with their sinks; `seconds` tells the time since any fixed
  // start and never goes back; `staleFiles` are those of the restart that began this follow.
  FollowedRun(FileSystem& files, std::string workDirectory, const ExtractionPlan& plan, std::int64_t stepCount,
              float DT, std::vector<ChosenNode> nodes, std::function<double()> seconds,
              const std::vector<StaleFile>& staleFiles = {});

  // Looks at the files and hands the new whole steps to the sinks. Throws FatalError when a
  // results file cannot be opened or read.
  FollowStatus update();
  // Looks at the files without handing anything: what they hold now.
  GrowthLook look() { return growth_.look(); }

 private:
  // Counts the bytes the pass reads.
  struct ByteCount final : PassProgress {
    void begin(std::uint64_t) override {}
    void advance(std::uint64_t bytes) override { total += bytes; }
    std::uint64_t total = 0;
  };
  // Hands the visited steps below `wholeSteps` that were not handed yet.
  void handStepsBelow(std::int64_t wholeSteps);

  FileReader& files_;
  std::string workDirectory_;
  ExtractionPlan plan_;
  std::int64_t stepCount_;
  float DT_;
  std::vector<ChosenNode> nodes_;
  std::function<double()> seconds_;
  ResultsGrowth growth_;
  std::unique_ptr<ResultsFile> u01_, u2_;
  std::int64_t visitedHanded_ = 0;
  ByteCount bytes_;
  double start_;
  double lastArrival_;
  std::int64_t stepsAtStart_ = -1;  // whole steps at the first update
};

}  // namespace qtv
