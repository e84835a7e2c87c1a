#include "platform/posix/termination_cleanup.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <unordered_map>

namespace qtv {

namespace {

constexpr int kTerminationSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The handler walks this list and nothing else; each entry holds its own copy of the path so
// the walk makes no call that is unsafe in a signal handler.
struct Entry {
  Entry* next = nullptr;
  Entry* previous = nullptr;
  std::string path;
};

Entry* head = nullptr;
// Finds an entry without walking the list; never touched by the handler.
std::unordered_map<std::string, Entry*>* index = nullptr;
// Taken by a hold and by the handler: a handler in another thread waits until the registry is
// whole again.
std::atomic_flag busy = ATOMIC_FLAG_INIT;
bool installed = false;

sigset_t terminationSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kTerminationSignals) sigaddset(&set, signal);
  return set;
}

void removeTemporariesAndEnd(int signal) {
  while (busy.test_and_set(std::memory_order_acquire)) {
  }
  for (const Entry* entry = head; entry != nullptr; entry = entry->next) ::unlink(entry->path.c_str());
  // Ends by the default action; the lock is never given back, as no further change may come.
  ::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::raise(signal);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
}

// Installed with the first registered file: a terminal form may have its own handlers until
// then, which restore the terminal.
void install() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, nullptr);
  struct sigaction cleanup {};
  cleanup.sa_handler = removeTemporariesAndEnd;
  cleanup.sa_mask = terminationSignals();
  for (const int signal : kTerminationSignals) {
    struct sigaction previous {};
    if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &cleanup, nullptr);
  }
  index = new std::unordered_map<std::string, Entry*>;
  installed = true;
}

sigset_t savedMask;

}  // namespace

TerminationHold::TerminationHold() {
  sigset_t block = terminationSignals();
  sigset_t previous;
  ::pthread_sigmask(SIG_BLOCK, &block, &previous);
  while (busy.test_and_set(std::memory_order_acquire)) {
  }
  savedMask = previous;
}

TerminationHold::~TerminationHold() {
  const sigset_t restore = savedMask;
  busy.clear(std::memory_order_release);
  ::pthread_sigmask(SIG_SETMASK, &restore, nullptr);
}

void registerTemporaryFile(const TerminationHold&, const std::string& path) {
  if (!installed) install();
  auto* entry = new Entry{head, nullptr, path};
  if (head != nullptr) head->previous = entry;
  head = entry;
  (*index)[path] = entry;
}

void forgetTemporaryFile(const TerminationHold&, const std::string& path) {
  if (index == nullptr) return;
  const auto found = index->find(path);
  if (found == index->end()) return;
  Entry* entry = found->second;
  index->erase(found);
  if (entry->previous != nullptr) entry->previous->next = entry->next;
  else head = entry->next;
  if (entry->next != nullptr) entry->next->previous = entry->previous;
  delete entry;
}

}  // namespace qtv
