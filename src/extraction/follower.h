#pragma once
// Follows a work directory while a solver writes it, for every front-end, with one set of
// rules:
// - comdin.dat is used only once it reads whole and is the same at two looks in a row. Its
//   identity is its size and a hash of its content; a changed time, size or file (cp, rsync
//   and editors rename a new file into place) only says when to hash it again, so the same
//   content written again changes nothing.
// - Its identity is taken before the results are read and again after: steps read while it
//   changed are never used with the old description. Another description ends the run followed
//   and the choice is checked again against it: if it holds, the follow begins again from step
//   0; if not, it ends with the refusal (FatalError, status 1).
// - Results files cut back (shrunk, replaced, removed, or written again from their start past
//   their old size) begin the run again from step 0. Files still holding the gone run's bytes
//   count for nothing until they too are cut back, or are written on (then they had been cut
//   before the restart was seen), or every file holds the whole run and has settled.
// - A restart is said once: one that follows another before a step arrived is the same one.
// - Files or the folder not there yet, or gone, are waited for; nothing arriving for the stall
//   time ends the follow.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "extraction/extraction_plan.h"
#include "extraction/followed_run.h"
#include "extraction/run_parameters.h"
#include "input/analysis_description.h"
#include "platform/file_system.h"

namespace qtv {

// The front-end's choice checked against a description: the parameters of the run, or it throws
// the refusal (UsageError, FatalError or ProgramEnd, its text already said).
using ChoiceFor = std::function<RunParameters(const AnalysisDescription&)>;
// The sinks of a run about to be followed, one per chosen node of `plan`; those of an earlier
// run are no longer fed.
using SinksOfRun = std::function<std::vector<ChosenNode>(const AnalysisDescription&, const RunParameters&,
                                                         const ExtractionPlan&)>;

struct FollowLook {
  enum class State { Waiting, Growing, Complete, Stalled };
  State state = State::Waiting;
  // A run is followed and its description held at this look: `status` tells how far it is,
  // and its sinks hold its steps. Otherwise the follow waits for `waitingFor`.
  bool running = false;
  FollowStatus status;
  std::string restart;     // at the look that began the run again, why, when it is to be said
  std::string waitingFor;  // while waiting: "comdin.dat", "u01.unf", "the folder", ...
  // When stalled: "nothing arrived for 8 s, since 14:02:07 (step 3 of 6)".
  std::string stalled;
};

class Follower {
 public:
  // `seconds` tells the time since any fixed start and never goes back; without a stall time
  // the follow waits for ever.
  Follower(FileSystem& files, std::string workDirectory, ChoiceFor check, SinksOfRun sinks,
           std::function<double()> seconds, std::optional<double> stallSeconds);
  ~Follower();

  // Looks at the folder, hands the steps that arrived whole to the sinks of the run followed.
  // Throws the refusal of the choice (at the first start as the check threw it; after another
  // description, as FatalError), FatalError for a file that cannot be read.
  FollowLook look();

  // Whether a run is followed (it may be waiting for its description to come back), and that
  // run, valid while there is one.
  bool following() const { return run_ != nullptr; }
  const AnalysisDescription& description() const;
  const RunParameters& parameters() const;
  const ExtractionPlan& plan() const;

 private:
  struct Description;  // comdin.dat as last looked at
  struct Run;

  // comdin.dat looked at: read and hashed again only when its status changed.
  void lookAtDescription(double now);
  bool startRun(double now);
  // On another description: the results files that hold bytes of the run that ends.
  std::vector<StaleFile> heldByGoneRun();
  void endRun(const std::string& why, std::vector<StaleFile> stale, double now);
  FollowLook waiting(double now) const;

  FileSystem& files_;
  std::string workDirectory_;
  ChoiceFor check_;
  SinksOfRun sinks_;
  std::function<double()> seconds_;
  std::optional<double> stallSeconds_;
  std::unique_ptr<Description> description_;
  std::unique_ptr<Run> run_;
  // The description last checked and what the check gave: a run begun again on the same
  // description is not checked again.
  std::optional<std::uint64_t> checkedHash_;
  std::optional<RunParameters> checked_;
  std::vector<StaleFile> stale_;
  bool startedOver_ = false;    // the next run begins at a restart
  bool restartSaid_ = true;     // no step arrived since the last restart said
  std::string restart_;         // to be said at this look
  double quietSince_;           // when the last thing arrived, or the wait began
};

}  // namespace qtv
