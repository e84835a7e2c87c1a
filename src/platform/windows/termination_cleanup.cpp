#include "platform/windows/termination_cleanup.h"

#include <windows.h>

#include <map>
#include <mutex>

#include "platform/windows/delete_file.h"
#include "platform/windows/wide_text.h"

namespace qtv {

namespace {

// Never destroyed: the handler may run while the process's static objects are torn down.
std::recursive_mutex& registryLock() {
  static auto* lock = new std::recursive_mutex;
  return *lock;
}
std::map<std::string, std::wstring>& registry() {
  static auto* files = new std::map<std::string, std::wstring>;
  return *files;
}

BOOL WINAPI removeTemporaries(DWORD) {
  // The lock is kept: nothing may change the files any more while the process ends.
  registryLock().lock();
  for (const auto& [path, wide] : registry()) deleteFile(wide);
  registry().clear();
  return FALSE;  // the next handler, in the end the system's, ends the process
}

}  // namespace

TerminationHold::TerminationHold() { registryLock().lock(); }

TerminationHold::~TerminationHold() { registryLock().unlock(); }

void registerTemporaryFile(const TerminationHold&, const std::string& path) {
  static const bool installed = ::SetConsoleCtrlHandler(removeTemporaries, TRUE) != 0;
  (void)installed;
  if (const auto wide = widePath(path)) registry()[path] = *wide;
}

void forgetTemporaryFile(const TerminationHold&, const std::string& path) { registry().erase(path); }

}  // namespace qtv
