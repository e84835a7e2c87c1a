/*
 * Answers the process questions of the shared header with POSIX calls: getrlimit and setrlimit for
 * the open-file limit, isatty for the standard streams, and the TIOCGWINSZ ioctl for the window
 * size.
 */
#include "platform/stdio/process_resources.h"

#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <limits>

namespace qtv {

std::size_t raiseOpenFileLimit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
  if (limit.rlim_cur < limit.rlim_max) {
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  // A soft limit of RLIM_INFINITY, or one too wide for size_t, reports as the largest size_t.
  if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > std::numeric_limits<std::size_t>::max()) {
    return std::numeric_limits<std::size_t>::max();
  }
  return static_cast<std::size_t>(limit.rlim_cur);
}

bool standardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }
bool standardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

TerminalSize standardOutputSize() {
  winsize size{};
  // On failure, such as output not going to a terminal, the size stays zeroed.
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return {};
  return {size.ws_col, size.ws_row};
}

}  // namespace qtv
