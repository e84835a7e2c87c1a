#pragma once
// qtv.follow(): the histories of a run while the solver writes it, by the program's one
// follower, as an iterator of what each look brought. The steps of a look are handed to Python
// only once the look has found the run's description the same after reading them; steps held
// by a run that ended are dropped, and the first update after a restart says so.
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <pybind11/pybind11.h>

#include "extraction/follower.h"
#include "platform/change_notifier.h"
#include "platform/posix/posix_file_system.h"
#include "python/analysis.h"
#include "python/python_choice.h"

namespace qtv {

// What one look brought: the new steps of the chosen histories (as histories() gives them) and
// how the run stands.
struct FollowUpdate : Histories {
  std::string state;       // "growing" or "complete"
  bool restarted = false;  // every step yielded before this update is void: the run began again
  pybind11::object restart = pybind11::none();  // why it did ("u01.unf shrank from 4096 to 0 bytes"), else None
  std::int64_t stepsHeld = 0;  // whole steps the results files hold
  std::int64_t stepCount = 0;  // the steps the description promises
  std::string status;          // the status line of `qtv peaks --follow`
};

class HistoriesFollow {
 public:
  // `stall`: None, or seconds as `qtv peaks --follow --stall` takes them (a number or its
  // text); anything else raises qtv.ChoiceError naming the field "stall".
  HistoriesFollow(std::string workDirectory, PythonChoice choice, const pybind11::object& stall);
  ~HistoriesFollow();

  // Waits, without the GIL and looking for Ctrl-C, for a look that brings steps, a restart or
  // the end of the run. Raises StopIteration after the update that says complete, and
  // qtv.StalledError once nothing arrived for the stall time (after the steps that came).
  FollowUpdate next();

 private:
  // A node's steps taken and not yet handed to Python.
  struct NodeRows final : NodeSink {
    explicit NodeRows(const std::vector<ValueColumn>& columns) : valueColumns(columns) {}
    void takeStep(const NodeStep& step) override;
    const std::vector<ValueColumn>& valueColumns;  // the plan's, all taken at each step
    std::vector<float> values;
    std::vector<std::int64_t> steps;
    std::vector<float> times;
  };
  // The sinks of one run followed.
  struct RunRows {
    std::uint64_t number;  // of the runs begun
    std::vector<ValueColumn> valueColumns;
    std::deque<NodeRows> nodes;
  };

  // The steps every node took since the last update, as arrays; the nodes' rows emptied.
  void takeRows(FollowUpdate& update);
  std::vector<ChosenNode> newRun(const ExtractionPlan& plan);
  // Watches the folder through the system's notifications once it is there; true when it began
  // to at this call. Until then the waits are plain waits.
  bool watch();
  // Waits for a change for up to `limit`, in short waits between which Ctrl-C is looked for.
  void waitForChange(std::chrono::milliseconds limit);

  std::string workDirectory_;
  PythonChoice choice_;
  std::optional<double> stallSeconds_;
  PosixFileSystem files_{TemporaryCleanup::ByOwner};
  std::unique_ptr<ChangeNotifier> notifier_;
  bool watching_ = false;  // notifier_ is fed by the system, not a plain wait
  std::chrono::steady_clock::time_point start_;
  std::unique_ptr<Follower> follower_;
  std::unique_ptr<RunRows> run_;
  pybind11::list columns_;        // of the run last handed steps, or the run followed
  std::uint64_t runsBegun_ = 0;
  std::uint64_t runHanded_ = 0;   // the run whose steps were handed since the last restart said, 0: none
  std::optional<std::string> stalled_;  // raised at the next call, after the steps of its look
  bool ended_ = false;
  bool busy_ = false;  // a call of next() is under way
};

}  // namespace qtv
