#include "platform/stdio/stdio_console.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>

namespace qtv {

void StdioConsole::writeLine(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), output_);
  std::fputc('\n', output_);
  std::fflush(output_);
  lineOpen_ = false;
}

void StdioConsole::writePrompt(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), output_);
  std::fflush(output_);
  lineOpen_ = true;
}

void StdioConsole::writeError(std::string_view line) {
  // Only where the prompt and the error share a screen: a log file keeps its lines as written.
  if (lineOpen_ && isatty(fileno(output_)) && isatty(fileno(errors_))) {
    std::fputc('\n', output_);
    std::fflush(output_);
    lineOpen_ = false;
  }
  std::fwrite(line.data(), 1, line.size(), errors_);
  std::fputc('\n', errors_);
  std::fflush(errors_);
}

ConsoleErrorStream::Lines::int_type ConsoleErrorStream::Lines::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  if (traits_type::to_char_type(c) == '\n') {
    console_.writeError(line_);
    line_.clear();
  } else {
    line_ += traits_type::to_char_type(c);
  }
  return c;
}

std::optional<std::string> StdioConsole::readLine() {
  std::string line;
  int c;
  while ((c = std::fgetc(input_)) != EOF && c != '\n') line += static_cast<char>(c);
  if (c == EOF && line.empty()) return std::nullopt;
  // The terminal's echo of the Enter key ended the prompt's line.
  if (c == '\n' && isatty(fileno(input_))) lineOpen_ = false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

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

void StdioConsole::waitForKey() {
  const int descriptor = fileno(input_);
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

}  // namespace qtv
