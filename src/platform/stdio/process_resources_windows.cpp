#include "platform/stdio/process_resources.h"

#include <windows.h>

namespace qtv {

// Files are opened as Windows handles, not C runtime descriptors: the only bound is the
// system's own of about sixteen million handles per process.
std::size_t raiseOpenFileLimit() { return std::size_t{1} << 24; }

bool standardErrorIsTerminal() {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

}  // namespace qtv
