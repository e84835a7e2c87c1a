/*
 * Counts a standard handle as a terminal when GetConsoleMode succeeds on it, and reads its size
 * from the screen buffer.
 */
#include "platform/console/process_resources.h"

#include <windows.h>

namespace qtv {

namespace {

// Takes a STD_*_HANDLE number, not a handle; files and pipes fail GetConsoleMode.
bool isConsole(DWORD handle) {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(handle), &mode) != 0;
}

}  // namespace

bool standardErrorIsTerminal() { return isConsole(STD_ERROR_HANDLE); }
bool standardOutputIsTerminal() { return isConsole(STD_OUTPUT_HANDLE); }

TerminalSize standardOutputSize() {
  CONSOLE_SCREEN_BUFFER_INFO screen{};
  // No console, or a zero-width buffer, gives zeros.
  if (!::GetConsoleScreenBufferInfo(::GetStdHandle(STD_OUTPUT_HANDLE), &screen) || screen.dwSize.X <= 0) return {};
  // Lines wrap at the buffer's width; the window shows its rows.
  return {static_cast<std::size_t>(screen.dwSize.X),
          static_cast<std::size_t>(screen.srWindow.Bottom - screen.srWindow.Top + 1)};
}

}  // namespace qtv
