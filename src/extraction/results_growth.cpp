#include "extraction/results_growth.h"

#include <algorithm>
#include <limits>

#include "input/work_directory.h"

namespace qtv {

ResultsGrowth::ResultsGrowth(FileSystem& files, std::string workDirectory, std::vector<Watched> results,
                             const std::vector<std::string>& stale)
    : files_(files), workDirectory_(std::move(workDirectory)), results_(std::move(results)) {
  for (const Watched& watched : results_) {
    resultsSeen_.push_back(seen(watched.name));
    resultsSeen_.back().stale = resultsSeen_.back().present &&
                                std::find(stale.begin(), stale.end(), watched.name) != stale.end();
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
  for (std::size_t i = 0; i < results_.size(); ++i) {
    Seen& last = resultsSeen_[i];
    const std::string& name = results_[i].name;
    Seen now = seen(results_[i].name);
    if (last.stale) {
      // The new run's bytes begin once the file has been cut back.
      now.stale = now.present && now.status.identity == last.status.identity && now.status.size >= last.status.size;
    } else if (found.restart.empty() && last.present) {
      if (!now.present) {
        found.restart = name + " was removed";
      } else if (now.status.identity != last.status.identity) {
        found.restart = name + " was replaced";
      } else if (now.status.size < last.status.size) {
        found.restart = name + " shrank from " + std::to_string(last.status.size) + " to " +
                        std::to_string(now.status.size) + " bytes";
      }
    }
    found.grew = found.grew || (now.present && now.status.size > (last.present ? last.status.size : 0));
    last = now;
    const std::uint64_t stepBytes = results_[i].stepBytes;
    const std::int64_t steps =
        !now.present || now.stale ? 0
        : stepBytes == 0 ? std::numeric_limits<std::int64_t>::max()
                         : static_cast<std::int64_t>(now.status.size / stepBytes);
    found.wholeSteps = std::min(found.wholeSteps, steps);
  }
  if (results_.empty()) found.wholeSteps = 0;
  if (!found.restart.empty()) {
    for (std::size_t i = 0; i < results_.size(); ++i) {
      if (resultsSeen_[i].present && found.restart.rfind(results_[i].name, 0) != 0) found.stale.push_back(results_[i].name);
    }
  }
  return found;
}

}  // namespace qtv
