#include "platform/windows/stale_temporaries.h"

#include <windows.h>

#include "platform/windows/delete_file.h"
#include "platform/windows/wide_text.h"

namespace qtv {

namespace {

// A process that cannot be asked about (another user's) counts as alive; one that ended but
// whose handle another process still holds counts as gone.
bool processIsGone(std::uint64_t processId) {
  if (processId == 0 || processId > 0xFFFFFFFFu) return false;
  const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(processId));
  if (process == nullptr) return ::GetLastError() == ERROR_INVALID_PARAMETER;
  DWORD code = 0;
  const bool ended = ::GetExitCodeProcess(process, &code) && code != STILL_ACTIVE;
  ::CloseHandle(process);
  return ended;
}

}  // namespace

const TemporaryOwner& thisProcessOwner() {
  static const TemporaryOwner owner = [] {
    char host[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD length = sizeof host;
    if (!::GetComputerNameA(host, &length)) host[0] = '\0';
    return TemporaryOwner{temporaryHostText(host), ::GetCurrentProcessId()};
  }();
  return owner;
}

void removeStaleTemporaries(const std::string& folder, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    const auto owner = temporaryOwner(name);
    if (owner && owner->host == thisProcessOwner().host && owner->processId != thisProcessOwner().processId &&
        processIsGone(owner->processId)) {
      if (const auto path = widePath(folder + "\\" + name)) deleteFile(*path);
    }
  }
}

}  // namespace qtv
