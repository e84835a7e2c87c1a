#include "extraction/results_growth.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "input/work_directory.h"

namespace qtv {
namespace {

// The bytes kept of a file's last whole step: enough that a run written again over the same
// offsets is told from the one read (a solver restarted with other loads or another model
// writes other words there), few enough to read again at every look.
constexpr std::uint64_t kTailBytes = 4096;

}  // namespace

ResultsGrowth::ResultsGrowth(FileSystem& files, std::string workDirectory, std::vector<Watched> results,
                             const std::vector<StaleFile>& stale)
    : files_(files), workDirectory_(std::move(workDirectory)), results_(std::move(results)) {
  // A stale file is taken as it was when the restart was seen: the first look tells whether it
  // was cut back or written on since.
  for (const Watched& watched : results_) {
    Seen now = seen(watched.name);
    for (const StaleFile& file : stale) {
      if (file.name != watched.name || !now.present) continue;
      now.status = file.status;
      now.stale = true;
      now.staleSize = file.status.size;
      now.tailOffset = file.tailOffset;
      now.tail = file.tail;
    }
    resultsSeen_.push_back(now);
  }
}

ResultsGrowth::Seen ResultsGrowth::seen(const std::string& name) {
  Seen now;
  now.present = files_.status(workDirectoryFile(workDirectory_, name), now.status) == 0;
  return now;
}

std::string ResultsGrowth::bytesAt(const std::string& name, std::uint64_t offset, std::uint64_t length) {
  std::unique_ptr<ReadableFile> file;
  std::string bytes(static_cast<std::size_t>(length), '\0');
  std::size_t read = 0;
  if (files_.openForReading(workDirectoryFile(workDirectory_, name), file) != 0 ||
      file->read(offset, bytes, read) != 0) {
    read = 0;
  }
  bytes.resize(read);
  return bytes;
}

std::string ResultsGrowth::cutBack(const std::string& name, const Seen& last, const Seen& now) {
  if (!last.present) return {};
  if (!now.present) return name + " was removed";
  if (now.status.identity != last.status.identity) return name + " was replaced";
  if (now.status.size < last.status.size) {
    return name + " shrank from " + std::to_string(last.status.size) + " to " + std::to_string(now.status.size) +
           " bytes";
  }
  // Cut and written again past its old size between two looks: the bytes seen are gone.
  const bool changed =
      now.status.size != last.status.size || now.status.modifiedNanoseconds != last.status.modifiedNanoseconds;
  if (changed && !last.tail.empty()) {
    // A read that fails tells nothing: the pass then reports the file.
    const std::string bytes = bytesAt(name, last.tailOffset, last.tail.size());
    if (bytes.size() == last.tail.size() && bytes != last.tail) return name + " was written again from its start";
  }
  return {};
}

void ResultsGrowth::countStaleFiles() {
  for (Seen& seen : resultsSeen_) seen.stale = false;
}

GrowthLook ResultsGrowth::look() {
  GrowthLook found;
  found.wholeSteps = results_.empty() ? 0 : std::numeric_limits<std::int64_t>::max();
  found.wholeStepsCountingStale = found.wholeSteps;
  for (std::size_t i = 0; i < results_.size(); ++i) {
    Seen& last = resultsSeen_[i];
    const auto& [name, layout] = results_[i];
    Seen now = seen(name);
    const std::string why = cutBack(name, last, now);
    // A stale file's cut, or its bytes written on, is the new run's start, not another restart.
    if (last.stale && why.empty() && now.status.size <= last.staleSize) {
      now.stale = true;
      now.staleSize = last.staleSize;
      now.tailOffset = last.tailOffset;
      now.tail = last.tail;
    } else if (!last.stale && found.restart.empty()) {
      found.restart = why;
    }
    found.grew = found.grew || (now.present && now.status.size > (last.present ? last.status.size : 0));
    const std::int64_t held = now.present ? layout.wholeSteps(now.status.size) : 0;
    const std::int64_t steps = now.stale ? 0 : held;
    found.wholeSteps = std::min(found.wholeSteps, steps);
    found.wholeStepsCountingStale = std::min(found.wholeStepsCountingStale, held);
    if (now.present && !now.stale) {
      const std::uint64_t end = layout.stepBytes() == 0 ? 0 : static_cast<std::uint64_t>(steps) * layout.stepBytes();
      const bool same = why.empty() && now.status.size == last.status.size &&
                        now.status.modifiedNanoseconds == last.status.modifiedNanoseconds &&
                        last.tailOffset + last.tail.size() == end;
      if (same) {
        now.tailOffset = last.tailOffset;
        now.tail = last.tail;
      } else {
        now.tailOffset = end - std::min(end, kTailBytes);
        now.tail = bytesAt(name, now.tailOffset, end - now.tailOffset);
      }
    }
    if (now.present && why.empty()) found.held.push_back({name, now.status, now.tailOffset, now.tail});
    last = now;
  }
  return found;
}

}  // namespace qtv
