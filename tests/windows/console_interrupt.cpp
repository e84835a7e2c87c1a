// Interrupts a program as a person at the console does. It gives itself a console of its own,
// starts the program in it (standard error into a file), waits until a file matching PATTERN
// (FOLDER\NAME, NAME with wildcards, found in FOLDER or in a folder inside it) appears and is
// gone again (a temporary renamed into place), then sends Ctrl-C or Ctrl-Break to the console
// and prints the program's exit status.
// Usage: console_interrupt c|break PATTERN ERRORS_FILE PROGRAM [ARGUMENTS...]
// Exit status 1 when the program could not be started or the file never came and went, 77 when
// the system refuses to send the event (Wine's console sends Ctrl-C only).
#include <windows.h>

#include <cstdio>
#include <string>

#include "console_driver.h"

namespace {

using namespace qtv::console_driver;

bool nameExists(const std::wstring& pattern) {
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  ::FindClose(search);
  return true;
}

// Whether NAME of FOLDER\NAME matches in FOLDER or in one of its folders.
bool matchExists(const std::wstring& pattern) {
  if (nameExists(pattern)) return true;
  const std::size_t separator = pattern.find_last_of(L'\\');
  const std::wstring folder = separator == std::wstring::npos ? L"." : pattern.substr(0, separator);
  const std::wstring name = pattern.substr(separator + 1);
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  bool matched = false;
  do {
    const std::wstring entry = found.cFileName;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && entry != L"." && entry != L"..") {
      matched = nameExists(folder + L"\\" + entry + L"\\" + name);
    }
  } while (!matched && ::FindNextFileW(search, &found));
  ::FindClose(search);
  return matched;
}

// Polls every 10 ms for up to a minute until the match's presence is `wanted`.
bool waitForMatch(const std::wstring& pattern, bool wanted) {
  for (int tick = 0; tick < 6000; ++tick) {
    if (matchExists(pattern) == wanted) return true;
    ::Sleep(10);
  }
  return false;
}

}  // namespace

int main() {
  int count = 0;
  wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (arguments == nullptr || count < 5) {
    std::fputs("usage: console_interrupt c|break PATTERN ERRORS_FILE PROGRAM [ARGUMENTS...]\n", stderr);
    return 1;
  }
  const DWORD event = std::wstring(arguments[1]) == L"break" ? CTRL_BREAK_EVENT : CTRL_C_EVENT;
  const std::wstring pattern = arguments[2];

  if (!takeConsoleOfItsOwn()) {
    std::fprintf(stderr, "console_interrupt: no console (%lu)\n", ::GetLastError());
    return 1;
  }
  const HANDLE errors = inheritedHandle(arguments[3], GENERIC_WRITE, CREATE_ALWAYS);
  const HANDLE nothing = inheritedHandle(L"NUL", GENERIC_READ | GENERIC_WRITE);
  const auto process = startProgram(arguments, 4, count, nothing, nothing, errors);
  if (!process) {
    std::fprintf(stderr, "console_interrupt: cannot start the program (%lu)\n", ::GetLastError());
    return 1;
  }
  ::CloseHandle(errors);
  ::CloseHandle(nothing);
  if (!waitForMatch(pattern, true) || !waitForMatch(pattern, false)) {
    std::fputs("console_interrupt: the file did not come and go\n", stderr);
    ::TerminateProcess(process->hProcess, 1);
    return 1;
  }
  if (!::GenerateConsoleCtrlEvent(event, 0)) {
    std::fprintf(stderr, "console_interrupt: the system sends no such event (%lu)\n", ::GetLastError());
    ::TerminateProcess(process->hProcess, 1);
    return 77;
  }
  const auto status = awaitEnd(*process, 60000);
  if (!status) {
    std::fputs("console_interrupt: the program did not end\n", stderr);
    return 1;
  }
  std::printf("%lu\n", *status);
  return 0;
}
