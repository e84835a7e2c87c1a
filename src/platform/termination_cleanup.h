#pragma once
// Temporary files that must not outlive the process: an interruption removes every temporary
// file still registered, then ends the process.
//   On POSIX, a termination signal (SIGINT, SIGTERM, SIGHUP, and SIGPIPE when the reader of
//   standard output goes away) ends it by the signal's default action, so its status tells
//   which signal it was. A signal that was ignored when the first file was registered stays
//   ignored. From then on SIGXFSZ is ignored as well: a write beyond the file-size limit fails
//   with EFBIG instead of killing the process.
//   On Windows, Ctrl-C, Ctrl-Break, closing the console window, logoff and shutdown end it with
//   status 130, as a shell reports a run SIGINT ended on POSIX. (Logoff and shutdown come to a
//   program that loads user32, as this one does, as window messages to a hidden window, not as
//   console events.) The console handler and the window run in threads of their own.
#include <cstddef>
#include <string>

namespace qtv {

// Holds the interruption back while it lives (one that arrives is handled when it ends) and
// keeps the handler from running meanwhile in another thread. The registry changes only under
// a hold, so the handler never sees it half changed, and files renamed together are renamed
// all or none before the process ends.
class TerminationHold {
 public:
  TerminationHold();
  ~TerminationHold();
  TerminationHold(const TerminationHold&) = delete;
  TerminationHold& operator=(const TerminationHold&) = delete;
};

// Makes an interruption end the process as above from now on, before any temporary file is
// registered too: a command then ends with the same status on Windows whatever it was doing
// (Ctrl-C during a follow included), where the system's own handler gives a status of its
// choosing (Wine's 0). Logoff and shutdown are watched from the first registered file on. On
// POSIX the signals' default actions do so already: nothing changes.
void handleInterruptionsFromNowOn();

// Adds a temporary file (an existing one: the handler removes it).
void registerTemporaryFile(const TerminationHold&, const std::string& path);
// Removes it from the registry (after it was renamed or removed); unknown paths are ignored.
void forgetTemporaryFile(const TerminationHold&, const std::string& path);

// Once armed, an interruption says how far a run of `nodes` nodes came before it ends the
// process: "qtv: interrupted: 30 of 333 nodes written; their files are in place, the others
// untouched", on standard error, on a terminal or console in place of what the cursor's line
// showed (a progress line, the terminal's "^C"). A node counts once its files' renames are
// done, under the same hold, so the count is exact whenever the interruption comes.
void armInterruptionNote(std::size_t nodes);
void countNodeInPlace(const TerminationHold&);

}  // namespace qtv
