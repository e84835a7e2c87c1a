#include "platform/windows/folder_names.h"

#include <windows.h>

#include "platform/system_path.h"
#include "platform/windows/wide_text.h"

namespace qtv {

std::optional<std::vector<std::string>> folderNames(const std::string& folder) {
  const auto pattern = widePath(pathIn(folder, "*"));
  if (!pattern) return std::nullopt;
  WIN32_FIND_DATAW found{};
  // The basic form leaves out the short 8.3 names, which cost a look-up apiece; the large fetch
  // takes many names per request.
  const HANDLE listing = ::FindFirstFileExW(pattern->c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                                            FIND_FIRST_EX_LARGE_FETCH);
  if (listing == INVALID_HANDLE_VALUE) {
    if (::GetLastError() == ERROR_FILE_NOT_FOUND) return std::vector<std::string>{};
    return std::nullopt;
  }
  std::vector<std::string> names;
  do {
    const std::wstring_view name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(utf8Text(name));
  } while (::FindNextFileW(listing, &found));
  const bool complete = ::GetLastError() == ERROR_NO_MORE_FILES;
  ::FindClose(listing);
  if (!complete) return std::nullopt;
  return names;
}

}  // namespace qtv
