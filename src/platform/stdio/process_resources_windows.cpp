#include "platform/stdio/process_resources.h"

#include <windows.h>

namespace qtv {

// Files are opened as Windows handles, not C runtime descriptors: the only bound is the
// system's own of about sixteen million handles per process.
std::size_t raiseOpenFileLimit() { return std::size_t{1} << 24; }

namespace {

bool isConsole(DWORD handle) {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(handle), &mode) != 0;
}

}  // namespace

bool standardErrorIsTerminal() { return isConsole(STD_ERROR_HANDLE); }
bool standardOutputIsTerminal() { return isConsole(STD_OUTPUT_HANDLE); }

}  // namespace qtv
