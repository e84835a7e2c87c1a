// Runs a program with its standard output on a console, as a person at a console sees it, and
// tells what the console was left with: the program's exit status, whether the console has its
// output mode of before (set without virtual terminal processing, so the program must turn it
// on to redraw in place), and the text of the screen's rows. With --interrupt-on, Ctrl-C is
// sent once the screen shows TEXT.
// Usage: console_screen [--interrupt-on TEXT] ERRORS_FILE PROGRAM [ARGUMENTS...]
// Prints "status N", then "mode restored" or "mode left as 0xM (was 0xO)", then the rows.
// Exit status 1 when the program could not be started, did not end or TEXT never showed.
#include <windows.h>

#include <cstdio>
#include <string>

#include "console_driver.h"

using namespace qtv::console_driver;

int main() {
  int count = 0;
  wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  int first = 1;
  std::wstring interruptOn;
  if (arguments != nullptr && count > 2 && std::wstring(arguments[1]) == L"--interrupt-on") {
    interruptOn = arguments[2];
    first = 3;
  }
  if (arguments == nullptr || count < first + 2) {
    std::fputs("usage: console_screen [--interrupt-on TEXT] ERRORS_FILE PROGRAM [ARGUMENTS...]\n", stderr);
    return 1;
  }

  if (!takeConsoleOfItsOwn()) {
    std::fprintf(stderr, "console_screen: no console (%lu)\n", ::GetLastError());
    return 1;
  }
  const HANDLE console = inheritedHandle(L"CONOUT$", GENERIC_READ | GENERIC_WRITE);
  DWORD before = 0;
  if (console == INVALID_HANDLE_VALUE || !::GetConsoleMode(console, &before) ||
      !::SetConsoleMode(console, before & ~DWORD{ENABLE_VIRTUAL_TERMINAL_PROCESSING})) {
    std::fprintf(stderr, "console_screen: no console output (%lu)\n", ::GetLastError());
    return 1;
  }
  before &= ~DWORD{ENABLE_VIRTUAL_TERMINAL_PROCESSING};
  const HANDLE errors = inheritedHandle(arguments[first], GENERIC_WRITE, CREATE_ALWAYS);
  const HANDLE nothing = inheritedHandle(L"NUL", GENERIC_READ);
  const auto process = startProgram(arguments, first + 1, count, nothing, console, errors);
  if (!process) {
    std::fprintf(stderr, "console_screen: cannot start the program (%lu)\n", ::GetLastError());
    return 1;
  }
  ::CloseHandle(errors);
  ::CloseHandle(nothing);
  if (!interruptOn.empty()) {
    // Looks every 10 ms, for up to a minute while the program runs.
    int tick = 0;
    while (!screenShows(console, interruptOn) && ++tick < 6000 &&
           ::WaitForSingleObject(process->hProcess, 10) == WAIT_TIMEOUT) {
    }
    if (!screenShows(console, interruptOn) || !::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) {
      std::fputs("console_screen: the text never showed, or Ctrl-C could not be sent\n", stderr);
      ::TerminateProcess(process->hProcess, 1);
      return 1;
    }
  }
  const auto status = awaitEnd(*process, 120000);
  if (!status) {
    std::fputs("console_screen: the program did not end\n", stderr);
    return 1;
  }
  DWORD after = 0;
  ::GetConsoleMode(console, &after);
  std::printf("status %lu\n", *status);
  if (after == before) {
    std::puts("mode restored");
  } else {
    std::printf("mode left as 0x%lx (was 0x%lx)\n", after, before);
  }
  for (const std::wstring& row : screenRows(console)) std::printf("%s\n", utf8(row).c_str());
  return 0;
}
