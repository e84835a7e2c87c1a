#include "platform/termination_cleanup.h"

#include <windows.h>

#include <map>
#include <mutex>
#include <string_view>

#include "platform/windows/delete_file.h"
#include "platform/windows/session_end_window.h"
#include "platform/windows/temporary_cleanup.h"
#include "platform/windows/wide_text.h"

namespace qtv {

namespace {

// 128 + SIGINT: what scripts see of an interrupted run on either system.
constexpr UINT kInterruptedStatus = 130;

// Never destroyed: the handler may run while the process's static objects are torn down.
std::recursive_mutex& registryLock() {
  static auto* lock = new std::recursive_mutex;
  return *lock;
}
// A registered temporary file: its path as Windows takes it, and the handle it is being written
// through (none once closed).
struct Temporary {
  std::wstring path;
  HANDLE writing = nullptr;
};
std::map<std::string, Temporary>& registry() {
  static auto* files = new std::map<std::string, Temporary>;
  return *files;
}
std::map<std::string, std::wstring>& folderRegistry() {
  static auto* folders = new std::map<std::string, std::wstring>;
  return *folders;
}

// The interruption note: nodes of the run and nodes in place, under the registry's lock.
bool noteArmed = false;
std::size_t noteNodes = 0;
std::size_t noteInPlace = 0;

// Straight to the handle, past the C runtime's streams, which the other threads still use.
void writeError(std::string_view text) {
  const HANDLE errors = ::GetStdHandle(STD_ERROR_HANDLE);
  DWORD written = 0;
  while (!text.empty() && ::WriteFile(errors, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
         written > 0) {
    text.remove_prefix(written);
  }
}

void writeInterruptionNote() {
  // On a console, blanks over what the cursor's line shows (the progress line).
  CONSOLE_SCREEN_BUFFER_INFO console{};
  if (::GetConsoleScreenBufferInfo(::GetStdHandle(STD_ERROR_HANDLE), &console) && console.dwCursorPosition.X > 0) {
    writeError("\r" + std::string(static_cast<std::size_t>(console.dwCursorPosition.X), ' ') + "\r");
  }
  writeError("qtv: interrupted: " + std::to_string(noteInPlace) + " of " + std::to_string(noteNodes) +
             " nodes written; their files are in place, the others untouched\r\n");
}

BOOL WINAPI removeTemporariesAndEnd(DWORD) {
  // The lock is kept: nothing may change the files any more while the process ends.
  registryLock().lock();
  // A writer thread whose handle is closed here fails its next write and waits for the lock.
  for (const auto& [path, file] : registry()) {
    deleteFile(file.path);
    if (file.writing != nullptr) ::CloseHandle(file.writing);
  }
  for (const auto& [path, wide] : folderRegistry()) ::RemoveDirectoryW(wide.c_str());
  if (noteArmed) writeInterruptionNote();
  // Ends at once, as a signal's default action does: an orderly exit would run the program's
  // destructors beside threads still writing or waiting for the lock, and the system's own
  // handler ends with a status of its choosing (Wine's with 0).
  ::TerminateProcess(::GetCurrentProcess(), kInterruptedStatus);
  return TRUE;
}

void installConsoleHandler() {
  static const bool installed = ::SetConsoleCtrlHandler(removeTemporariesAndEnd, TRUE) != 0;
  (void)installed;
}

// The session's end is watched once there is something to remove: its window and thread cost a
// short command more than it lasts.
void install() {
  installConsoleHandler();
  static const bool watching = [] {
    watchSessionEnd([] { removeTemporariesAndEnd(CTRL_LOGOFF_EVENT); });
    return true;
  }();
  (void)watching;
}

}  // namespace

TerminationHold::TerminationHold() { registryLock().lock(); }

TerminationHold::~TerminationHold() { registryLock().unlock(); }

void handleInterruptionsFromNowOn() {
  const TerminationHold hold;
  installConsoleHandler();
}

void registerTemporaryFile(const TerminationHold&, const std::string& path) {
  install();
  if (const auto wide = widePath(path)) registry()[path] = Temporary{*wide};
}

void forgetTemporaryFile(const TerminationHold&, const std::string& path) { registry().erase(path); }

void registerWritingHandle(const TerminationHold&, const std::string& path, HANDLE handle) {
  if (const auto file = registry().find(path); file != registry().end()) file->second.writing = handle;
}

bool closeWritingHandle(const TerminationHold&, const std::string& path, HANDLE handle) {
  if (const auto file = registry().find(path); file != registry().end()) file->second.writing = nullptr;
  return ::CloseHandle(handle) != 0;
}

void registerTemporaryFolder(const TerminationHold&, const std::string& path) {
  install();
  if (const auto wide = widePath(path)) folderRegistry()[path] = *wide;
}

void forgetTemporaryFolder(const TerminationHold&, const std::string& path) { folderRegistry().erase(path); }

void armInterruptionNote(std::size_t nodes) {
  const TerminationHold hold;
  install();
  noteArmed = true;
  noteNodes = nodes;
  noteInPlace = 0;
}

void countNodeInPlace(const TerminationHold&) { ++noteInPlace; }

}  // namespace qtv
