#include "platform/console/stdio_console.h"

#include "platform/console/console_terminal.h"

namespace qtv {

void StdioConsole::writeLine(std::string_view text) {
  writeText(output_, text);
  writeText(output_, "\n");
  std::fflush(output_);
  lineOpen_ = false;
}

void StdioConsole::writePrompt(std::string_view text) {
  writeText(output_, text);
  std::fflush(output_);
  lineOpen_ = true;
}

void StdioConsole::writeError(std::string_view line) {
  // Only where the prompt and the error share a screen: a log file keeps its lines as written.
  if (lineOpen_ && isTerminal(output_) && isTerminal(errors_)) {
    writeText(output_, "\n");
    std::fflush(output_);
    lineOpen_ = false;
  }
  writeText(errors_, line);
  writeText(errors_, "\n");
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
  if (std::optional<std::string> typed; readConsoleLine(input_, typed)) {
    // The console's echo of the Enter key ended the prompt's line.
    if (typed) lineOpen_ = false;
    return typed;
  }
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
