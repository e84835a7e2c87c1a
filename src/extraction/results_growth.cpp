#include "extraction/results_growth.h"

#include <algorithm>
#include <limits>

#include "input/work_directory.h"

namespace qtv {

ResultsGrowth::ResultsGrowth(FileSystem& files, std::string workDirectory, std::vector<Watched> results,
                             const std::vector<StaleFile>& stale)
    : files_(files), workDirectory_(std::move(workDirectory)), results_(std::move(results)) {
  for (const Watched& watched : results_) {
    Seen now = seen(watched.name);
    for (const StaleFile& file : stale) {
      if (file.name != watched.name) continue;
      now.stale = now.present && now.status.identity == file.status.identity && now.status.size >= file.status.size;
      if (now.stale) now.status = file.status;  // cut back below the size it had at the restart
    }
    resultsSeen_.push_back(now);
  }
  descriptionSeen_ = seen("comdin.dat");
}

ResultsGrowth::Seen ResultsGrowth::seen(const std::string& name) {
  Seen now;
  now.present = files_.status(workDirectoryFile(workDirectory_, name), now.status) == 0;
  return now;
}

GrowthLook ResultsGrowth::look() {
  GrowthLook found;
  const Seen description = seen("comdin.dat");
  const FileStatus& before = descriptionSeen_.status;
  if (description.present != descriptionSeen_.present || description.status.size != before.size ||
      description.status.identity != before.identity ||
      description.status.modifiedNanoseconds != before.modifiedNanoseconds) {
    found.restart = description.present ? "comdin.dat changed" : "comdin.dat was removed";
  }
  descriptionSeen_ = description;

  found.wholeSteps = std::numeric_limits<std::int64_t>::max();
  std::vector<bool> cutBack(results_.size());
  for (std::size_t i = 0; i < results_.size(); ++i) {
    Seen& last = resultsSeen_[i];
    const std::string& name = results_[i].name;
    Seen now = seen(name);
    std::string why;
    if (last.present && !now.present) {
      why = name + " was removed";
    } else if (last.present && now.status.identity != last.status.identity) {
      why = name + " was replaced";
    } else if (last.present && now.status.size < last.status.size) {
      why = name + " shrank from " + std::to_string(last.status.size) + " to " + std::to_string(now.status.size) +
            " bytes";
    }
    cutBack[i] = !why.empty();
    // A stale file's cut is the new run's start, not another restart.
    if (last.stale) {
      now.stale = !cutBack[i];
    } else if (found.restart.empty()) {
      found.restart = why;
    }
    found.grew = found.grew || (now.present && now.status.size > (last.present ? last.status.size : 0));
    last = now;
    const std::int64_t steps = !now.present || now.stale ? 0 : results_[i].layout.wholeSteps(now.status.size);
    found.wholeSteps = std::min(found.wholeSteps, steps);
  }
  if (results_.empty()) found.wholeSteps = 0;
  if (!found.restart.empty()) {
    for (std::size_t i = 0; i < results_.size(); ++i) {
      if (resultsSeen_[i].present && !cutBack[i]) found.stale.push_back({results_[i].name, resultsSeen_[i].status});
    }
  }
  return found;
}

}  // namespace qtv
