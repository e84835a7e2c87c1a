#include "platform/console/in_place_redraw.h"

#include <windows.h>

#include <atomic>
#include <cstdlib>

namespace qtv {
namespace {

HANDLE console = INVALID_HANDLE_VALUE;
DWORD oldMode = 0;
std::atomic<bool> modeChanged{false};

// The console outlives the process and serves the shell after it: it gets its mode back once.
void restoreMode() {
  if (modeChanged.exchange(false)) ::SetConsoleMode(console, oldMode);
}

// Ctrl-C, Ctrl-Break, the window closed: the mode is put back, then the next handler (the
// temporary files' cleanup, or the system's) ends the process. Handlers run in the reverse
// order of their installing, so this one runs before any installed earlier.
BOOL WINAPI restoreModeOnEvent(DWORD) {
  restoreMode();
  return FALSE;
}

bool turnVirtualTerminalOn() {
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (!::GetConsoleMode(output, &mode)) return false;  // a file or a pipe
  if (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) return true;
  if (!::SetConsoleMode(output, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) return false;  // an old console
  console = output;
  oldMode = mode;
  modeChanged = true;
  std::atexit(restoreMode);  // the end of main, a fatal error's status included
  ::SetConsoleCtrlHandler(restoreModeOnEvent, TRUE);
  return true;
}

}  // namespace

bool standardOutputRedrawsInPlace() {
  static const bool redraws = turnVirtualTerminalOn();
  return redraws;
}

}  // namespace qtv
