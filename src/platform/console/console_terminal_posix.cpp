#include "platform/console/console_terminal.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>

namespace qtv {

bool isTerminal(std::FILE* stream) { return isatty(fileno(stream)) == 1; }

namespace {

// The terminal mode in force before the wait, put back however the wait ends.
termios savedMode;
int savedDescriptor = -1;

void restoreTerminal() {
  if (savedDescriptor >= 0) tcsetattr(savedDescriptor, TCSANOW, &savedMode);
}

extern "C" void restoreAndReraise(int signalNumber) {
  restoreTerminal();
  std::signal(signalNumber, SIG_DFL);
  std::raise(signalNumber);
}

}  // namespace

void waitForKeyPress(std::FILE* input) {
  const int descriptor = fileno(input);
  if (!isatty(descriptor) || tcgetattr(descriptor, &savedMode) != 0) return;
  savedDescriptor = descriptor;
  const auto oldInterrupt = std::signal(SIGINT, restoreAndReraise);
  const auto oldTerminate = std::signal(SIGTERM, restoreAndReraise);
  const auto oldHangup = std::signal(SIGHUP, restoreAndReraise);

  // Without canonical mode a single key makes the input readable; poll only looks, and the
  // flush then drops the key with whatever else was typed.
  termios raw = savedMode;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(descriptor, TCSANOW, &raw);
  pollfd waiting{descriptor, POLLIN, 0};
  while (poll(&waiting, 1, -1) < 0) {
  }
  tcflush(descriptor, TCIFLUSH);

  restoreTerminal();
  savedDescriptor = -1;
  std::signal(SIGINT, oldInterrupt);
  std::signal(SIGTERM, oldTerminate);
  std::signal(SIGHUP, oldHangup);
}

// A terminal shows and gives bytes; its own setting says how.
void writeText(std::FILE* output, std::string_view text) { std::fwrite(text.data(), 1, text.size(), output); }
bool readConsoleLine(std::FILE*, std::optional<std::string>&) { return false; }
void useUtf8Console() {}

}  // namespace qtv
