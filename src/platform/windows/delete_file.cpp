/*
 * Deletes a file, clearing a read-only attribute and trying once more when only that denied
 * access.
 */
#include "platform/windows/delete_file.h"

#include <windows.h>

namespace qtv {

bool deleteFile(const std::wstring& path) {
  if (::DeleteFileW(path.c_str())) return true;
  const DWORD error = ::GetLastError();
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (error != ERROR_ACCESS_DENIED || attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & FILE_ATTRIBUTE_READONLY) == 0 ||
      !::SetFileAttributesW(path.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY})) {
    ::SetLastError(error);
    return false;
  }
  if (::DeleteFileW(path.c_str())) return true;
  // The retry's error is kept across restoring the attribute.
  const DWORD stays = ::GetLastError();
  ::SetFileAttributesW(path.c_str(), attributes);
  ::SetLastError(stays);
  return false;
}

}  // namespace qtv
