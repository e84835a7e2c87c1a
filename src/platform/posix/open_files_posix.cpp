#include "platform/open_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>

#include <algorithm>
#include <limits>

namespace qtv {

namespace {

// The descriptors open now: the entries of /proc/self/fd but the one that lists them; where
// there is no such folder, each number below the limit is asked about.
std::size_t openDescriptors(rlim_t limit) {
  if (DIR* const folder = ::opendir("/proc/self/fd")) {
    std::size_t count = 0;
    while (const dirent* entry = ::readdir(folder)) {
      if (entry->d_name[0] != '.') ++count;
    }
    ::closedir(folder);
    return count > 0 ? count - 1 : 0;
  }
  std::size_t count = 0;
  const int highest = static_cast<int>(std::min<rlim_t>(limit, 1 << 16));
  for (int descriptor = 0; descriptor < highest; ++descriptor) {
    if (::fcntl(descriptor, F_GETFD) != -1) ++count;
  }
  return count;
}

}  // namespace

void raiseOpenFileLimit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
  limit.rlim_cur = limit.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &limit);
}

std::size_t openFilesLeft() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
      limit.rlim_cur > std::numeric_limits<std::size_t>::max()) {
    return std::numeric_limits<std::size_t>::max();
  }
  const auto allowed = static_cast<std::size_t>(limit.rlim_cur);
  const std::size_t held = openDescriptors(limit.rlim_cur);
  return allowed > held ? allowed - held : 0;
}

}  // namespace qtv
