/*
 * Asks isatty about the standard descriptors, and asks the TIOCGWINSZ ioctl for the terminal's
 * size.
 */
#include "platform/console/process_resources.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace qtv {

bool standardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }
bool standardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

TerminalSize standardOutputSize() {
  winsize size{};
  // A failed ioctl, where output is no terminal, gives zeros.
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return {};
  return {size.ws_col, size.ws_row};
}

}  // namespace qtv
