#pragma once
// Deleting a file as POSIX's unlink does: a read-only file goes as any other.
#include <string>

namespace qtv {

// False with the system's error code (GetLastError) when the file stays; a file that loses its
// read-only attribute but still cannot go gets the attribute back.
bool deleteFile(const std::wstring& path);

}  // namespace qtv
