#include "python/followed_histories.h"

#include <algorithm>
#include <stdexcept>

#include "commands/peaks_follow.h"
#include "extraction/follow_status_line.h"
#include "platform/console/waiting_notifier.h"
#include "platform/posix/inotify_notifier.h"
#include "platform/program_end.h"
#include "python/pass_interruption.h"
#include "python/python_errors.h"
#include "text/printable_text.h"

namespace py = pybind11;

namespace qtv {
namespace {

// The files are looked at once a second though nothing woke the follow (network file systems
// tell nothing), and Ctrl-C is looked for at least this often while it waits.
constexpr auto kLookAtLeastEvery = std::chrono::milliseconds(1000);
constexpr auto kInterruptLookEvery = std::chrono::milliseconds(100);

// The choice's check raised a Python error, which stays set on this thread until the follow's
// look has unwound back to the caller.
struct PythonErrorSet {};

std::optional<double> stallOf(const py::object& stall) {
  if (stall.is_none()) return std::nullopt;
  // As the command line reads --stall: the text of a number (1e999 and nan are refused there).
  const std::string text = py::isinstance<py::str>(stall) ? stall.cast<std::string>() : py::str(stall).cast<std::string>();
  try {
    return parseStallSeconds(text);
  } catch (const UsageError& refusal) {
    raiseChoiceError(refusal.what(), "stall");
  }
}

}  // namespace

void HistoriesFollow::NodeRows::takeStep(const NodeStep& step) {
  steps.push_back(step.stepIndex);
  times.push_back(step.stepTime);
  for (const auto& [quantity, d] : valueColumns) values.push_back(step.value(quantity, d));
}

HistoriesFollow::HistoriesFollow(std::string workDirectory, PythonChoice choice, const py::object& stall)
    : workDirectory_(std::move(workDirectory)),
      choice_(std::move(choice)),
      stallSeconds_(stallOf(stall)),
      start_(std::chrono::steady_clock::now()) {
  const ChoiceFor check = [this](const AnalysisDescription& description) {
    const py::gil_scoped_acquire gil;
    try {
      return checkHistoriesChoice(description, choice_);
    } catch (py::error_already_set& error) {
      error.restore();
      throw PythonErrorSet{};
    }
  };
  const SinksOfRun sinks = [this](const AnalysisDescription&, const RunParameters&, const ExtractionPlan& plan) {
    return newRun(plan);
  };
  const auto seconds = [start = start_] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  follower_ = std::make_unique<Follower>(files_, workDirectory_, check, sinks, seconds, stallSeconds_);
}

HistoriesFollow::~HistoriesFollow() = default;

std::vector<ChosenNode> HistoriesFollow::newRun(const ExtractionPlan& plan) {
  // The rows of the run that ended are no one's: its steps are void.
  run_ = std::make_unique<RunRows>(RunRows{++runsBegun_, plan.valueColumns(), {}});
  std::vector<ChosenNode> chosen;
  for (const std::int32_t node : plan.nodes) {
    NodeRows& rows = run_->nodes.emplace_back(run_->valueColumns);
    chosen.push_back({node, &rows});
  }
  return chosen;
}

void HistoriesFollow::takeRows(FollowUpdate& update) {
  const std::size_t rows = run_->nodes.empty() ? 0 : run_->nodes.front().steps.size();
  for (const NodeRows& node : run_->nodes) {
    // The pass hands every chosen node each visited step: anything else would shift columns.
    if (node.steps != run_->nodes.front().steps) throw std::logic_error("the nodes of a followed run took other steps");
  }
  const std::size_t perNode = run_->valueColumns.size();
  const std::size_t rowLength = run_->nodes.size() * perNode;
  update.step = py::array_t<std::int64_t>(static_cast<py::ssize_t>(rows));
  update.time = py::array_t<float>(static_cast<py::ssize_t>(rows));
  update.values = py::array_t<float>(std::vector<py::ssize_t>{static_cast<py::ssize_t>(rows), static_cast<py::ssize_t>(rowLength)});
  if (rows > 0) {
    const NodeRows& first = run_->nodes.front();
    std::copy(first.steps.begin(), first.steps.end(), update.step.mutable_data());
    std::copy(first.times.begin(), first.times.end(), update.time.mutable_data());
    float* values = update.values.mutable_data();
    for (std::size_t n = 0; n < run_->nodes.size(); ++n) {
      const NodeRows& node = run_->nodes[n];
      for (std::size_t r = 0; r < rows; ++r) {
        std::copy_n(node.values.data() + r * perNode, perNode, values + r * rowLength + n * perNode);
      }
    }
  }
  for (NodeRows& node : run_->nodes) {
    node.steps.clear();
    node.times.clear();
    node.values.clear();
  }
}

bool HistoriesFollow::watch() {
  if (watching_) return false;
  if (std::unique_ptr<ChangeNotifier> system = notifierOfFolder(workDirectory_)) {
    notifier_ = std::move(system);
    watching_ = true;
    return true;
  }
  if (!notifier_) notifier_ = std::make_unique<WaitingNotifier>();
  return false;
}

void HistoriesFollow::waitForChange(std::chrono::milliseconds limit) {
  watch();
  withoutGil([&](PassProgress& interruption) {
    for (auto left = limit; left.count() > 0; left -= kInterruptLookEvery) {
      if (notifier_->waitForChange(std::min(left, kInterruptLookEvery))) return;
      // A folder that came meanwhile is looked at at once, and watched from then on.
      if (watch()) return;
      interruption.advance(0);
    }
  });
}

FollowUpdate HistoriesFollow::next() {
  if (stalled_) {
    ended_ = true;
    const std::string text = *stalled_;
    stalled_.reset();
    raiseStalledError(text, workDirectory_);
  }
  if (ended_) throw py::stop_iteration();
  // Another thread in the middle of a look would share the follower while the GIL is released.
  if (busy_) throw py::value_error("qtv.follow(): the iterator is already running in another thread");
  busy_ = true;
  struct Idle {
    bool& busy;
    ~Idle() { busy = false; }
  } idle{busy_};
  try {
    for (;;) {
      if (PyErr_CheckSignals() != 0) throw py::error_already_set();
      const std::uint64_t runBefore = runsBegun_;
      FollowLook look;
      try {
        const py::gil_scoped_release release;
        look = follower_->look();
      } catch (const PythonErrorSet&) {
        throw py::error_already_set();
      }
      FollowUpdate update;
      if (!look.restart.empty()) {
        update.restarted = true;
        update.restart = py::str(look.restart);
        // Steps of the run that ended, taken at a look that found its description changed.
        if (run_ && runsBegun_ == runBefore) run_.reset();
      } else if (runHanded_ != 0 && run_ && run_->number != runHanded_ && look.running) {
        // Another run is handing steps though no restart was said: those handed are void all
        // the same.
        update.restarted = true;
        update.restart = py::str("the run began again");
      }
      if (update.restarted) runHanded_ = 0;
      if (run_ && follower_->following() && (runsBegun_ != runBefore || columns_.empty())) {
        columns_ = historyColumnNames(follower_->plan());
      }
      // Steps are handed only at a look that found the run's description the same after
      // reading them: until then they wait in the run's rows.
      if (look.running) {
        takeRows(update);
        if (update.time.shape(0) > 0) runHanded_ = run_->number;
      } else {
        update.step = py::array_t<std::int64_t>(0);
        update.time = py::array_t<float>(0);
        update.values = py::array_t<float>(std::vector<py::ssize_t>{0, static_cast<py::ssize_t>(columns_.size())});
      }
      update.columns = columns_.attr("copy")();  // each update's own, as histories() gives it
      update.stepsHeld = look.status.stepsHeld;
      update.stepCount = look.status.stepCount;
      update.status = look.running ? followStatusText(look.status, "") : "waiting for " + look.waitingFor;
      const bool complete = look.state == FollowLook::State::Complete;
      update.state = complete ? "complete" : "growing";
      if (look.state == FollowLook::State::Stalled) {
        const std::string stalled = printableText(workDirectory_) + ": stalled: " + look.stalled;
        // What the look brought is handed first; the next call raises.
        if (update.time.shape(0) > 0 || update.restarted) {
          stalled_ = stalled;
          return update;
        }
        raiseStalledError(stalled, workDirectory_);
      }
      if (complete) ended_ = true;
      if (complete || update.restarted || update.time.shape(0) > 0) return update;
      // A stall is raised when it is due, not at the next look.
      auto wait = kLookAtLeastEvery;
      if (stallSeconds_) {
        const auto due = std::chrono::ceil<std::chrono::milliseconds>(
            std::chrono::duration<double>(*stallSeconds_ - look.status.secondsSinceArrival));
        wait = std::clamp(due, std::chrono::milliseconds(1), wait);
      }
      waitForChange(wait);
    }
  } catch (...) {
    // A refusal, a file that cannot serve or Ctrl-C ends the follow.
    ended_ = true;
    throw;
  }
}

}  // namespace qtv
