#include "platform/console/console_terminal.h"

#include <io.h>
#include <windows.h>

namespace qtv {

namespace {

// The console handle behind a stream, or nullptr when the stream goes to a file or a pipe.
HANDLE consoleOf(std::FILE* stream) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) ? handle : nullptr;
}

// True when a key went down among the console's pending input events. Other events (the mouse,
// a resize, a key coming up) are taken off the queue so the wait does not wake for them again.
bool keyPending(HANDLE console) {
  INPUT_RECORD event{};
  DWORD count = 0;
  while (::PeekConsoleInputW(console, &event, 1, &count) && count == 1) {
    if (event.EventType == KEY_EVENT && event.Event.KeyEvent.bKeyDown) return true;
    ::ReadConsoleInputW(console, &event, 1, &count);
  }
  return false;
}

}  // namespace

bool isTerminal(std::FILE* stream) { return consoleOf(stream) != nullptr; }

void waitForKeyPress(std::FILE* input) {
  const HANDLE console = consoleOf(input);
  if (console == nullptr) return;
  // The key is looked at, never read, then dropped with whatever else was typed.
  while (!keyPending(console)) {
    if (::WaitForSingleObject(console, INFINITE) != WAIT_OBJECT_0) return;
  }
  ::FlushConsoleInputBuffer(console);
}

void useUtf8Console() {
  ::SetConsoleOutputCP(CP_UTF8);
  ::SetConsoleCP(CP_UTF8);
}

}  // namespace qtv
