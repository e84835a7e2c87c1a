#include "extraction/follower.h"

#include <algorithm>
#include <cmath>

#include "extraction/follow_status_line.h"
#include "input/work_directory.h"
#include "platform/program_end.h"

namespace qtv {
namespace {

// FNV-1a, 64 bits: with the size, what tells one description's content from another's.
std::uint64_t contentHash(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

// "nothing arrived for 8 s, since 14:02:07 (step 3 of 6)"
std::string stalledText(double seconds, const std::string& where) {
  return "nothing arrived for " + std::to_string(std::llround(seconds)) + " s, since " +
         clockTimeAgo(seconds) + " (" + where + ")";
}

}  // namespace

struct Follower::Description {
  bool present = false;
  FileStatus status;
  bool read = false;  // its content was read: size and hash tell it
  std::uint64_t size = 0;
  std::uint64_t hash = 0;
  std::optional<AnalysisDescription> parsed;
  // Whole and the same at two looks in a row.
  bool stable = false;
  std::string waitingFor;  // what is missing while it is not stable
};

struct Follower::Run {
  std::uint64_t size, hash;  // of its description
  AnalysisDescription description;
  RunParameters parameters;
  ExtractionPlan plan;
  FollowedRun followed;
  // Began on the files as the follow found them, not at a restart: what they hold is this
  // run's, whether or not a step of it was held.
  bool foundInPlace;
  bool heldStep = false;
};

Follower::Follower(FileSystem& files, std::string workDirectory, ChoiceFor check, SinksOfRun sinks,
                   std::function<double()> seconds, std::optional<double> stallSeconds)
    : files_(files),
      workDirectory_(std::move(workDirectory)),
      check_(std::move(check)),
      sinks_(std::move(sinks)),
      seconds_(std::move(seconds)),
      stallSeconds_(stallSeconds),
      description_(std::make_unique<Description>()),
      quietSince_(seconds_()) {}

Follower::~Follower() = default;

const AnalysisDescription& Follower::description() const { return run_->description; }
const RunParameters& Follower::parameters() const { return run_->parameters; }
const ExtractionPlan& Follower::plan() const { return run_->plan; }

void Follower::lookAtDescription(double now) {
  Description& seen = *description_;
  const std::string path = workDirectoryFile(workDirectory_, "comdin.dat");
  FileStatus status;
  if (files_.status(path, status) != 0) {
    seen = Description();
    seen.waitingFor = files_.isDirectory(workDirectory_) ? "comdin.dat" : "the folder";
    return;
  }
  const bool unchanged = seen.present && !status.isSymbolicLink && status.size == seen.status.size &&
                         status.identity == seen.status.identity &&
                         status.modifiedNanoseconds == seen.status.modifiedNanoseconds;
  seen.present = true;
  seen.status = status;
  if (unchanged && seen.read) {
    seen.stable = seen.parsed.has_value();
    return;
  }
  std::string text;
  if (const FileError error = files_.readSmallFile(path, kMaxDescriptionSize, text)) {
    seen.read = seen.stable = false;
    seen.parsed.reset();
    seen.waitingFor = "comdin.dat: " + openErrorText(error);
    return;
  }
  const std::uint64_t hash = contentHash(text);
  const bool same = seen.read && seen.size == text.size() && seen.hash == hash;
  if (!same) {
    quietSince_ = now;
    seen.parsed.reset();
    try {
      seen.parsed = parseAnalysisDescription(text, path);
    } catch (const FatalError& error) {  // being written, most likely
      seen.waitingFor = error.what();
    }
  }
  seen.read = true;
  seen.size = text.size();
  seen.hash = hash;
  seen.stable = same && seen.parsed.has_value();
  if (!seen.stable && seen.parsed) seen.waitingFor = "comdin.dat to stay the same";
}

bool Follower::startRun(double now) {
  const Description& seen = *description_;
  if (!seen.stable) return false;
  if (!files_.exists(workDirectoryFile(workDirectory_, "u01.unf"))) {
    description_->waitingFor = "u01.unf";
    return false;
  }
  const AnalysisDescription& description = *seen.parsed;
  if (checkedHash_ != seen.hash) {
    const bool again = checkedHash_.has_value();
    try {
      checked_ = check_(description);
    } catch (const UsageError& refusal) {
      // Against the first description, the command line was wrong; against another, the
      // choice no longer fits the run, which is no error of the command line.
      if (again) throw FatalError(refusal.what());
      throw;
    } catch (const ProgramEnd& end) {
      throw ProgramEnd{again ? 1 : end.status};
    }
    checkedHash_ = seen.hash;
  }
  ExtractionPlan plan(description, *checked_);
  std::vector<ChosenNode> nodes = sinks_(description, *checked_, plan);
  run_ = std::make_unique<Run>(Run{seen.size, seen.hash, description, *checked_, plan,
                                   FollowedRun(files_, workDirectory_, plan, description.stepCount, description.DT,
                                               std::move(nodes), seconds_, stale_),
                                   !startedOver_});
  stale_.clear();
  quietSince_ = now;
  return true;
}

std::vector<StaleFile> Follower::heldByGoneRun() {
  // A run begun at a restart that held no step yet found no whole step when it began: what the
  // files hold was written since, for the description that follows.
  if (!run_->heldStep && !run_->foundInPlace) return {};
  return run_->followed.look().held;
}

void Follower::endRun(const std::string& why, std::vector<StaleFile> stale, double now) {
  // A restart that follows another before any step arrived is the same restart.
  if (!startedOver_ || run_->heldStep) restart_ = why;
  startedOver_ = true;
  // A file holding no whole step holds nothing of the gone run that could be taken for the next's.
  std::erase_if(stale, [](const StaleFile& file) { return file.tail.empty(); });
  stale_ = std::move(stale);
  run_.reset();
  description_->waitingFor = "the run to start again";
  quietSince_ = now;
}

FollowLook Follower::waiting(double now) const {
  FollowLook found;
  found.restart = restart_;
  found.waitingFor = description_->waitingFor;
  found.status.secondsSinceArrival = now - quietSince_;
  if (stallSeconds_ && now - quietSince_ >= *stallSeconds_) {
    found.state = FollowLook::State::Stalled;
    found.stalled = stalledText(now - quietSince_, "waiting for " + found.waitingFor);
  }
  return found;
}

FollowLook Follower::look() {
  const double now = seconds_();
  restart_.clear();
  const auto same = [this] {
    return description_->stable && description_->size == run_->size && description_->hash == run_->hash;
  };
  const auto other = [this, &same] { return description_->stable && !same(); };

  lookAtDescription(now);
  if (run_ && other()) endRun("comdin.dat changed", heldByGoneRun(), now);
  if (!run_ && !startRun(now)) return waiting(now);
  // While comdin.dat is gone or being written, the run waits: the same content back, it goes on.
  if (!same()) return waiting(now);

  FollowStatus status = run_->followed.update();
  if (!status.restart.empty()) {
    endRun(status.restart, std::move(status.staleFiles), now);
    return waiting(now);
  }
  // The description is looked at again after the results were read: steps read while it
  // changed are never used.
  lookAtDescription(now);
  if (other()) {
    endRun("comdin.dat changed", heldByGoneRun(), now);
    return waiting(now);
  }
  if (!same()) return waiting(now);

  run_->heldStep = run_->heldStep || status.stepsHeld > 0;
  quietSince_ = std::max(quietSince_, now - status.secondsSinceArrival);
  status.secondsSinceArrival = now - quietSince_;
  FollowLook found;
  found.running = true;
  found.restart = restart_;
  found.status = status;
  found.state = status.complete ? FollowLook::State::Complete : FollowLook::State::Growing;
  if (!status.complete && stallSeconds_ && status.secondsSinceArrival >= *stallSeconds_) {
    found.state = FollowLook::State::Stalled;
    found.stalled = stalledText(status.secondsSinceArrival, "step " + std::to_string(status.stepsHeld) + " of " +
                                                                std::to_string(status.stepCount));
  }
  return found;
}

}  // namespace qtv
