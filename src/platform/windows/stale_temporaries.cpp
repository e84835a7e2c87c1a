#include "platform/windows/stale_temporaries.h"

#include <windows.h>

#include "platform/system_path.h"
#include "platform/windows/delete_file.h"
#include "platform/windows/folder_names.h"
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

// Removes a temporary file, or a folder of them with the files it holds.
void removeTemporary(const std::string& path) {
  const auto wide = widePath(path);
  if (!wide) return;
  const DWORD attributes = ::GetFileAttributesW(wide->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    deleteFile(*wide);
    return;
  }
  if (const auto names = folderNames(path)) {
    for (const std::string& name : *names) {
      if (const auto file = widePath(pathIn(path, name))) deleteFile(*file);
    }
  }
  ::RemoveDirectoryW(wide->c_str());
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
      removeTemporary(pathIn(folder, name));
    }
  }
}

}  // namespace qtv
