#include "platform/console/stdio_console.h"

#include "platform/console/console_terminal.h"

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
  if (lineOpen_ && isTerminal(output_) && isTerminal(errors_)) {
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
  if (c == '\n' && isTerminal(input_)) lineOpen_ = false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

void StdioConsole::waitForKey() { waitForKeyPress(input_); }

}  // namespace qtv
