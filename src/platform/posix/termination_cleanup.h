#pragma once
// Temporary files that must not outlive the process. A termination signal (SIGINT, SIGTERM,
// SIGHUP, and SIGPIPE when the reader of standard output goes away) removes every temporary file still registered, then ends the process by the signal's
// default action, so its status tells which signal it was. A signal that was ignored when the
// first file was registered stays ignored. From then on SIGXFSZ is ignored as well: a write
// beyond the file-size limit fails with EFBIG instead of killing the process.
#include <cstddef>
#include <string>

namespace qtv {

// Holds the termination signals back while it lives (one that arrives is handled when it
// ends) and keeps the handler from running meanwhile in another thread. The registry changes
// only under a hold, so the handler never sees it half changed.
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

// Once armed, a termination signal says how far a run of `nodes` nodes came before it ends the
// process: "qtv: interrupted: 30 of 333 nodes written; their files are in place, the others
// untouched", on standard error, on a terminal in place of what the cursor's line showed (a
// progress line, the terminal's "^C"). A node counts once its files' renames are done, under
// the same hold, so the count is exact whenever the signal comes.
void armInterruptionNote(std::size_t nodes);
void countNodeInPlace(const TerminationHold&);

}  // namespace qtv
