#include "solver_stand_in.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "output_file.h"

namespace qtv {
namespace {

// A results file written in pieces of a fixed size, each its own write.
class ChunkedFile {
 public:
  ChunkedFile(std::string path, std::size_t chunkBytes) : path_(std::move(path)), chunkBytes_(chunkBytes) {
    file_ = std::make_unique<OutputFile>(path_);
  }
  void append(std::string_view bytes) {
    pending_ += bytes;
    if (chunkBytes_ == 0) {
      file_->write(pending_);
      file_->flush();
      pending_.clear();
      return;
    }
    std::size_t at = 0;
    for (; pending_.size() - at >= chunkBytes_; at += chunkBytes_) {
      file_->write(std::string_view(pending_).substr(at, chunkBytes_));
      file_->flush();
    }
    pending_.erase(0, at);
  }
  void truncate() {
    pending_.clear();
    file_->close();
    file_ = std::make_unique<OutputFile>(path_);
  }
  std::uint64_t close() {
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

}  // namespace

CaseSizes writeCaseOverTime(const CasePlan& plan, const std::filesystem::path& directory, const SolverPace& pace) {
  using Clock = std::chrono::steady_clock;
  CaseSizes sizes;
  writeDescription(plan, directory, sizes);
  ChunkedFile u01((directory / "u01.unf").string(), pace.chunkBytes);
  ChunkedFile u2((directory / "u2.unf").string(), pace.chunkBytes);

  bool paused = false, restarted = false, again = true;
  Clock::time_point origin = Clock::now();  // when step 0 of this start was due
  while (again) {
    again = false;
    computeSteps(plan, [&](std::int64_t step, std::string_view u01Step, std::string_view u2Step) {
      if (pace.restartStep == step && !restarted) {
        restarted = again = true;
        u01.truncate();
        u2.truncate();
        origin = Clock::now();
        return false;
      }
      if (pace.pauseStep == step && !paused) {
        paused = true;
        const auto pause = std::chrono::duration<double>(pace.pauseSeconds);
        std::this_thread::sleep_for(pause);
        origin += std::chrono::duration_cast<Clock::duration>(pause);
      }
      std::this_thread::sleep_until(
          origin + std::chrono::duration_cast<Clock::duration>(
                       std::chrono::duration<double>(static_cast<double>(step) / pace.stepsPerSecond)));
      u01.append(u01Step);
      u2.append(u2Step);
      return true;
    });
  }
  sizes.u01Bytes = u01.close();
  sizes.u2Bytes = u2.close();
  return sizes;
}

}  // namespace qtv
