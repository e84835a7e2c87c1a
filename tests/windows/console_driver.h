#pragma once
// What the console drivers share: a console of their own, a program started in it with the
// standard handles they choose, its end awaited, and the screen read back as a person sees it.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace qtv::console_driver {

// The console's events are for the program, not for the driver.
inline BOOL WINAPI ignoreEvent(DWORD) { return TRUE; }

// Leaves whatever console the driver was started in for one of its own, whose Ctrl-C and
// Ctrl-Break reach only the program. False when the system gives none.
inline bool takeConsoleOfItsOwn() {
  ::FreeConsole();
  if (!::AllocConsole()) return false;
  ::SetConsoleCtrlHandler(ignoreEvent, TRUE);
  return true;
}

// A handle the program inherits: a file made anew, NUL, CONIN$ or CONOUT$.
inline HANDLE inheritedHandle(const wchar_t* name, DWORD access, DWORD creation = OPEN_EXISTING) {
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  return ::CreateFileW(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, creation, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

// Starts arguments[first] with arguments[first...] quoted as its command line and the given
// standard handles; nullopt when it cannot be started.
inline std::optional<PROCESS_INFORMATION> startProgram(wchar_t** arguments, int first, int count, HANDLE input,
                                                       HANDLE output, HANDLE errors) {
  std::wstring commandLine;
  for (int i = first; i < count; ++i) commandLine += (i > first ? L" \"" : L"\"") + std::wstring(arguments[i]) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = errors;
  PROCESS_INFORMATION process{};
  if (input == INVALID_HANDLE_VALUE || output == INVALID_HANDLE_VALUE || errors == INVALID_HANDLE_VALUE ||
      !::CreateProcessW(arguments[first], commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process)) {
    return std::nullopt;
  }
  return process;
}

// The program's exit status once it has ended, within `milliseconds`; nullopt (and the program
// ended) when it does not.
inline std::optional<DWORD> awaitEnd(const PROCESS_INFORMATION& process, DWORD milliseconds) {
  if (::WaitForSingleObject(process.hProcess, milliseconds) != WAIT_OBJECT_0) {
    ::TerminateProcess(process.hProcess, 1);
    return std::nullopt;
  }
  DWORD status = 0;
  ::GetExitCodeProcess(process.hProcess, &status);
  return status;
}

// The screen buffer's rows down to the cursor's, each without the blanks at its end.
inline std::vector<std::wstring> screenRows(HANDLE screen) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  std::vector<std::wstring> rows;
  if (!::GetConsoleScreenBufferInfo(screen, &info)) return rows;
  for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
    std::wstring row(static_cast<std::size_t>(info.dwSize.X), L' ');
    DWORD read = 0;
    ::ReadConsoleOutputCharacterW(screen, row.data(), static_cast<DWORD>(row.size()), COORD{0, y}, &read);
    row.resize(read);
    row.erase(row.find_last_not_of(L' ') + 1);
    rows.push_back(row);
  }
  return rows;
}

inline bool screenShows(HANDLE screen, const std::wstring& text) {
  for (const std::wstring& row : screenRows(screen)) {
    if (row.find(text) != std::wstring::npos) return true;
  }
  return false;
}

inline std::string utf8(const std::wstring& text) {
  std::string bytes(text.size() * 3, '\0');
  bytes.resize(static_cast<std::size_t>(::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                                              bytes.data(), static_cast<int>(bytes.size()), nullptr,
                                                              nullptr)));
  return bytes;
}

}  // namespace qtv::console_driver
