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
#include <vector>

namespace {

// The console's events are for the program, not for us.
BOOL WINAPI ignoreEvent(DWORD) { return TRUE; }

// The screen buffer's rows down to the cursor's, without their trailing blanks.
std::vector<std::wstring> screenRows(HANDLE console) {
  CONSOLE_SCREEN_BUFFER_INFO screen{};
  std::vector<std::wstring> rows;
  if (!::GetConsoleScreenBufferInfo(console, &screen)) return rows;
  for (SHORT y = 0; y <= screen.dwCursorPosition.Y; ++y) {
    std::wstring row(static_cast<std::size_t>(screen.dwSize.X), L' ');
    DWORD read = 0;
    ::ReadConsoleOutputCharacterW(console, row.data(), static_cast<DWORD>(row.size()), COORD{0, y}, &read);
    row.resize(read);
    row.erase(row.find_last_not_of(L' ') + 1);
    rows.push_back(row);
  }
  return rows;
}

bool screenShows(HANDLE console, const std::wstring& text) {
  for (const std::wstring& row : screenRows(console)) {
    if (row.find(text) != std::wstring::npos) return true;
  }
  return false;
}

}  // namespace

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
  std::wstring commandLine;
  for (int i = first + 1; i < count; ++i) commandLine += (i > first + 1 ? L" \"" : L"\"") + std::wstring(arguments[i]) + L"\"";

  ::FreeConsole();
  if (!::AllocConsole()) {
    std::fprintf(stderr, "console_screen: no console (%lu)\n", ::GetLastError());
    return 1;
  }
  ::SetConsoleCtrlHandler(ignoreEvent, TRUE);
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  const HANDLE console = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       &inherited, OPEN_EXISTING, 0, nullptr);
  DWORD before = 0;
  if (console == INVALID_HANDLE_VALUE || !::GetConsoleMode(console, &before) ||
      !::SetConsoleMode(console, before & ~DWORD{ENABLE_VIRTUAL_TERMINAL_PROCESSING})) {
    std::fprintf(stderr, "console_screen: no console output (%lu)\n", ::GetLastError());
    return 1;
  }
  before &= ~DWORD{ENABLE_VIRTUAL_TERMINAL_PROCESSING};
  const HANDLE errors = ::CreateFileW(arguments[first], GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
  const HANDLE nothing =
      ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nothing;
  startup.hStdOutput = console;
  startup.hStdError = errors;
  PROCESS_INFORMATION process{};
  if (errors == INVALID_HANDLE_VALUE || nothing == INVALID_HANDLE_VALUE ||
      !::CreateProcessW(arguments[first + 1], commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process)) {
    std::fprintf(stderr, "console_screen: cannot start the program (%lu)\n", ::GetLastError());
    return 1;
  }
  ::CloseHandle(errors);
  ::CloseHandle(nothing);
  if (!interruptOn.empty()) {
    // Looks every 10 ms, for up to a minute while the program runs.
    int tick = 0;
    while (!screenShows(console, interruptOn) && ++tick < 6000 &&
           ::WaitForSingleObject(process.hProcess, 10) == WAIT_TIMEOUT) {
    }
    if (!screenShows(console, interruptOn) || !::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) {
      std::fputs("console_screen: the text never showed, or Ctrl-C could not be sent\n", stderr);
      ::TerminateProcess(process.hProcess, 1);
      return 1;
    }
  }
  if (::WaitForSingleObject(process.hProcess, 120000) != WAIT_OBJECT_0) {
    std::fputs("console_screen: the program did not end\n", stderr);
    ::TerminateProcess(process.hProcess, 1);
    return 1;
  }
  DWORD status = 0;
  ::GetExitCodeProcess(process.hProcess, &status);
  DWORD after = 0;
  ::GetConsoleMode(console, &after);
  std::printf("status %lu\n", status);
  if (after == before) {
    std::puts("mode restored");
  } else {
    std::printf("mode left as 0x%lx (was 0x%lx)\n", after, before);
  }
  for (const std::wstring& row : screenRows(console)) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, row.data(), static_cast<int>(row.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, row.data(), static_cast<int>(row.size()), bytes.data(), size, nullptr, nullptr);
    std::printf("%s\n", bytes.c_str());
  }
  return 0;
}
