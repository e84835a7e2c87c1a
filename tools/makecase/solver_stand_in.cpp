/*
 * Writes a case paced like a running solver, so that readers can be tried against files that grow,
 * pause, get cut or get replaced. writeCaseOverTime writes comdin.dat whole, then passes each
 * step's records from computeSteps through two ChunkedFiles, sleeping until each step is due
 * relative to origin. An optional pause and an optional event each fire once at their step. Most
 * events make the step callback return false with again set, so the outer loop runs the analysis
 * again from step 0, possibly on the swapped or stronger plan. paused and happened persist across
 * these runs, which keeps each one-off.
 */
#include "solver_stand_in.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "comdin_text.h"
#include "output_file.h"
#include "platform/program_end.h"

namespace qtv {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The one table behind both solverEventKind and solverEventNames; its order is the order the help
// text lists.
constexpr std::pair<SolverEventKind, const char*> kEventNames[] = {
    {SolverEventKind::Restart, "restart"},
    {SolverEventKind::Touch, "touch"},
    {SolverEventKind::RewriteDescription, "rewrite-description"},
    {SolverEventKind::RenameDescriptionOver, "rename-description-over"},
    {SolverEventKind::SwapDescriptionFirst, "swap-description-first"},
    {SolverEventKind::SwapResultsFirst, "swap-results-first"},
    {SolverEventKind::SwapInPlace, "swap-in-place"},
    {SolverEventKind::Regrow, "regrow"},
    {SolverEventKind::ReplaceResults, "replace-results"},
    {SolverEventKind::Recreate, "recreate"},
    {SolverEventKind::RemoveFolder, "remove-folder"},
    {SolverEventKind::CutRecord, "cut-record"},
};

// A results file written in pieces of a fixed size, each its own write; created at its first
// bytes.
class ChunkedFile {
 public:
  // chunkBytes 0 means each append is written whole, in one write.
  ChunkedFile(std::string path, std::size_t chunkBytes) : path_(std::move(path)), chunkBytes_(chunkBytes) {}
  void append(std::string_view bytes) {
    // The file is created only at the first bytes, so after truncate(false) it does not exist
    // again until something is appended.
    if (!file_) file_ = std::make_unique<OutputFile>(path_);
    pending_ += bytes;
    if (chunkBytes_ == 0) {
      file_->write(pending_);
      file_->flush();
      pending_.clear();
      return;
    }
    std::size_t at = 0;
    // With 100-byte chunks and 250 bytes pending, bytes 0–100 and 100–200 go out as two separate
    // flushed writes and 50 stay pending for the next append or close.
    for (; pending_.size() - at >= chunkBytes_; at += chunkBytes_) {
      file_->write(std::string_view(pending_).substr(at, chunkBytes_));
      file_->flush();
    }
    pending_.erase(0, at);
  }
  // Cut to nothing in place (opened again for rewriting), or, with `created`, left to be
  // created at the next bytes.
  void truncate(bool created = true) {
    // A partial chunk from the abandoned run is dropped, not written into the fresh file.
    pending_.clear();
    // Closing explicitly, rather than through the destructor, lets a write failure throw
    // FatalError.
    if (file_) file_->close();
    file_.reset();
    // A new OutputFile creates or truncates the file at path_, so readers see it empty at once.
    if (created) file_ = std::make_unique<OutputFile>(path_);
  }
  std::uint64_t close() {
    // A file that was never created reports 0 bytes.
    if (!file_) return 0;
    file_->write(pending_);
    pending_.clear();
    file_->close();
    return file_->size();
  }

 private:
  std::string path_;
  std::size_t chunkBytes_;
  std::unique_ptr<OutputFile> file_;
  std::string pending_;
};

void writeFile(const fs::path& path, std::string_view bytes) {
  OutputFile file(path.string());
  file.write(bytes);
  file.close();
}

// Written beside the file and renamed over it.
void renameOver(const fs::path& path, std::string_view bytes) {
  // The content is written to path + ".new" first, so the rename swaps in the complete file at
  // once instead of a growing one.
  const fs::path fresh = path.string() + ".new";
  writeFile(fresh, bytes);
  std::error_code error;
  fs::rename(fresh, path, error);
  if (error) throw FatalError(path.string() + ": cannot rename over: " + error.message());
}

void sleepFor(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

}  // namespace

std::optional<SolverEventKind> solverEventKind(const std::string& name) {
  for (const auto& [kind, text] : kEventNames) {
    if (name == text) return kind;
  }
  return std::nullopt;
}

std::string solverEventNames() {
  std::string names;
  // Joins the names with ", " in table order, for the --event help text.
  for (const auto& [kind, text] : kEventNames) names += (names.empty() ? "" : ", ") + std::string(text);
  return names;
}

CaseSizes writeCaseOverTime(const CasePlan& plan, const fs::path& directory, const SolverPace& pace,
                            const CasePlan* other) {
  CaseSizes sizes;
  writeDescription(plan, directory, sizes);
  ChunkedFile u01((directory / "u01.unf").string(), pace.chunkBytes);
  ChunkedFile u2((directory / "u2.unf").string(), pace.chunkBytes);

  // The plan that computeSteps runs. It may switch to swapped or stronger and stays switched
  // across restarts.
  const CasePlan* running = &plan;
  CasePlan stronger = plan;
  // Doubling the ground scale makes a regrown run's results differ from the first run's.
  stronger.groundScale = 2 * plan.groundScale;
  // again starts true so the loop below runs at least once; each run clears it, and only events
  // that restart set it back.
  bool paused = false, happened = false, again = true;
  Clock::time_point origin = Clock::now();  // when step 0 of this start was due
  // The event on reaching `step`: false when the analysis starts again or stops.
  const auto event = [&](std::int64_t step, std::string_view u01Step, std::string_view u2Step) {
    using enum SolverEventKind;
    // Called only when pace.event is set (see the step callback), so dereferencing it is sound.
    const SolverEventKind kind = pace.event->kind;
    const fs::path description = directory / "comdin.dat";
    // Without a second plan, the swap events rewrite the same description.
    const CasePlan& swapped = other ? *other : plan;
    switch (kind) {
      // Touch only updates modification times, ignoring errors, and the run continues without
      // restarting.
      case Touch:
        for (const char* name : {"comdin.dat", "u01.unf", "u2.unf"}) {
          std::error_code ignored;
          fs::last_write_time(directory / name, fs::file_time_type::clock::now(), ignored);
        }
        return true;
      case RewriteDescription: writeFile(description, comdinText(*running)); return true;
      case RenameDescriptionOver: renameOver(description, comdinText(*running)); return true;
      // Writes half of this step's records and stops. again stays false, so both results files end
      // partway through a record.
      case CutRecord:
        u01.append(u01Step.substr(0, u01Step.size() / 2));
        u2.append(u2Step.substr(0, u2Step.size() / 2));
        return false;
      case Restart: u01.truncate(), u2.truncate(); break;
      // The description is replaced first and the results truncated 50 ms later; SwapResultsFirst
      // below uses the opposite order.
      case SwapDescriptionFirst:
        renameOver(description, comdinText(swapped));
        sleepFor(0.05);
        u01.truncate(), u2.truncate();
        running = &swapped;
        break;
      case SwapResultsFirst:
        u01.truncate(), u2.truncate();
        sleepFor(0.05);
        renameOver(description, comdinText(swapped));
        running = &swapped;
        break;
      // Rewrites comdin.dat in place: the truncated file holds only the first half for 50 ms
      // before the rest is written.
      case SwapInPlace: {
        const std::string text = comdinText(swapped);
        OutputFile file(description.string());
        file.write(std::string_view(text).substr(0, text.size() / 2));
        file.flush();
        sleepFor(0.05);
        file.write(std::string_view(text).substr(text.size() / 2));
        file.close();
        u01.truncate(), u2.truncate();
        running = &swapped;
        break;
      }
      case Regrow:
        u01.truncate(), u2.truncate();
        running = &stronger;
        // Ten steps past the old size are due at once.
        origin = Clock::now() - std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::duration<double>(static_cast<double>(step + 10) / pace.stepsPerSecond));
        again = true;
        return false;
      case ReplaceResults:
        // Empty files are renamed over both results files; truncate then opens the new paths
        // afresh.
        for (const char* name : {"u01.unf", "u2.unf"}) renameOver(directory / name, "");
        u01.truncate(), u2.truncate();
        break;
      case Recreate:
        // The results files are closed and removed, and created again only when the restarted run
        // appends its first bytes.
        u01.truncate(false), u2.truncate(false);
        fs::remove(directory / "u01.unf"), fs::remove(directory / "u2.unf");
        sleepFor(0.02);
        break;
      case RemoveFolder:
        u01.truncate(false), u2.truncate(false);
        fs::remove_all(directory);
        sleepFor(0.5);
        // The description is written again for the running plan after the folder has been gone for
        // half a second; sizes.comdinBytes follows the new file.
        writeDescription(*running, directory, sizes);
        break;
    }
    // Step 0 of the new run is due at once.
    origin = Clock::now();
    again = true;
    return false;
  };
  while (again) {
    again = false;
    computeSteps(*running, [&](std::int64_t step, std::string_view u01Step, std::string_view u2Step) {
      // The pause happens once. Moving origin by the pause keeps later steps at their usual
      // spacing rather than letting them catch up.
      if (pace.pauseStep == step && !paused) {
        paused = true;
        const auto pause = std::chrono::duration<double>(pace.pauseSeconds);
        std::this_thread::sleep_for(pause);
        origin += std::chrono::duration_cast<Clock::duration>(pause);
      }
      // The event fires before this step is written; when it returns false, this step's records
      // are not appended in the current run.
      if (pace.event && pace.event->step == step && !happened) {
        happened = true;
        if (!event(step, u01Step, u2Step)) return false;
      }
      // Step s is due s / stepsPerSecond after origin. At 20 steps/s, step 40 is written 2 s after
      // origin.
      std::this_thread::sleep_until(
          origin + std::chrono::duration_cast<Clock::duration>(
                       std::chrono::duration<double>(static_cast<double>(step) / pace.stepsPerSecond)));
      u01.append(u01Step);
      u2.append(u2Step);
      return true;
    });
  }
  // The final sizes come from the files as they stand after the last run, since truncations reset
  // them.
  sizes.u01Bytes = u01.close();
  sizes.u2Bytes = u2.close();
  return sizes;
}

}  // namespace qtv
