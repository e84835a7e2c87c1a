#pragma once
// Temporary files that must not outlive the process. Ctrl-C, Ctrl-Break, closing the console
// window, logging off or shutting down remove every temporary file still registered; the
// process then ends as it would have without us. Windows runs the console handler in a thread
// of its own, so the registry is guarded by a lock rather than by held-back signals.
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

}  // namespace qtv
