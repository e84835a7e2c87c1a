#pragma once
// Temporary files that must not outlive the process. Ctrl-C, Ctrl-Break and closing the console
// window remove every temporary file still registered, then end the process with status 130,
// as a shell reports a run SIGINT ended on POSIX. (Logoff and shutdown come to a program that
// loads user32, as this one does, as window messages, not console events: what they leave, a
// later run removes.) Windows runs the console handler in a thread of its own, so the registry
// is guarded by a lock rather than by held-back signals.
#include <cstddef>
#include <string>

namespace qtv {

// Keeps the console handler from running while it lives: a handler that comes meanwhile waits
// for it, so files renamed together are renamed all or none before the process ends.
class TerminationHold {
 public:
  TerminationHold();
  ~TerminationHold();
  TerminationHold(const TerminationHold&) = delete;
  TerminationHold& operator=(const TerminationHold&) = delete;
};

// Adds a temporary file (an existing one: the handler removes it).
void registerTemporaryFile(const TerminationHold&, const std::string& path);
// Removes it from the registry (after it was renamed or removed); unknown paths are ignored.
void forgetTemporaryFile(const TerminationHold&, const std::string& path);

// Once armed, the handler says how far a run of `nodes` nodes came before it ends the process,
// in the POSIX build's words, on standard error, on a console in place of the progress line:
// "qtv: interrupted: 30 of 333 nodes written; their files are in place, the others untouched".
// A node counts once its files' renames are done, under the same hold, so the count is exact.
void armInterruptionNote(std::size_t nodes);
void countNodeInPlace(const TerminationHold&);

}  // namespace qtv
