#include "platform/termination_cleanup.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <unordered_map>

namespace qtv {

namespace {

// SIGPIPE too: a reader of the console lines that goes away (`qtv extract ... | head -1`) ends
// the run as an interrupt does.
constexpr int kTerminationSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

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

// The interruption note: nodes of the run, nodes in place, whether standard error is a terminal.
bool noteArmed = false;
std::size_t noteNodes = 0;
std::size_t noteInPlace = 0;
bool noteOnTerminal = false;

// Writes all of `text` to standard error, as far as it goes; safe in a signal handler.
void writeAll(const char* text, std::size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(STDERR_FILENO, text, length);
    if (written <= 0) return;
    text += written;
    length -= static_cast<std::size_t>(written);
  }
}

// n in decimal into `out` (room for 20 digits); returns the digits' count. Safe in a handler.
std::size_t decimal(std::size_t n, char* out) {
  char digits[20];
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  for (std::size_t i = 0; i < count; ++i) out[i] = digits[count - 1 - i];
  return count;
}

void writeInterruptionNote() {
  if (noteOnTerminal) writeAll("\r\033[K", 4);
  char line[160];
  std::size_t length = 0;
  const auto append = [&](const char* text) {
    for (; *text != '\0'; ++text) line[length++] = *text;
  };
  append("qtv: interrupted: ");
  length += decimal(noteInPlace, line + length);
  append(" of ");
  length += decimal(noteNodes, line + length);
  append(" nodes written; their files are in place, the others untouched\n");
  writeAll(line, length);
}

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
  if (noteArmed) writeInterruptionNote();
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

// The handlers wait for the first registered file (see install()).
void handleInterruptionsFromNowOn() {}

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

void armInterruptionNote(std::size_t nodes) {
  const TerminationHold hold;
  if (!installed) install();
  noteArmed = true;
  noteNodes = nodes;
  noteInPlace = 0;
  noteOnTerminal = ::isatty(STDERR_FILENO) == 1;
}

void countNodeInPlace(const TerminationHold&) { ++noteInPlace; }

}  // namespace qtv
