#include "platform/posix/stale_temporaries.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

namespace qtv {

namespace {

// A process that exists, also one of another user (EPERM), counts as alive; so does a process
// id that cannot be one, which is never ours to judge.
bool processIsGone(std::uint64_t processId) {
  if (processId == 0 || processId > static_cast<std::uint64_t>(INT_MAX)) return false;
  return ::kill(static_cast<pid_t>(processId), 0) != 0 && errno == ESRCH;
}

}  // namespace

const TemporaryOwner& thisProcessOwner() {
  static const TemporaryOwner owner = [] {
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
    return TemporaryOwner{temporaryHostText(host), static_cast<std::uint64_t>(::getpid())};
  }();
  return owner;
}

void removeStaleTemporaries(const std::string& folder) {
  DIR* const listing = ::opendir(folder.c_str());
  if (listing == nullptr) return;
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(listing)) {
    const auto owner = temporaryOwner(entry->d_name);
    if (owner && owner->host == thisProcessOwner().host && owner->processId != thisProcessOwner().processId &&
        processIsGone(owner->processId)) {
      stale.emplace_back(entry->d_name);
    }
  }
  ::closedir(listing);
  for (const std::string& name : stale) ::unlink((folder + '/' + name).c_str());
}

}  // namespace qtv
