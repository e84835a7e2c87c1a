#pragma once
// The console on the process's standard streams.
#include <cstdio>
#include <ostream>
#include <streambuf>
#include <string>

#include "platform/platform.h"

namespace qtv {

class StdioConsole : public Console {
 public:
  StdioConsole(std::FILE* input, std::FILE* output, std::FILE* errors = stderr)
      : input_(input), output_(output), errors_(errors) {}
  void writeLine(std::string_view text) override;
  void writePrompt(std::string_view text) override;
  std::optional<std::string> readLine() override;
  // Waits until a key is pressed on the terminal, then discards what was typed, so that the
  // key does not reach the program that reads the terminal next; when standard input is not a
  // terminal there is no key to take, and it returns at once.
  void waitForKey() override;

  // One error line. While a prompt's line is still open on the screen the errors are shown on
  // (the user ended the input with Ctrl-D, or the answer came from a pipe and was never
  // echoed), that line is ended first, so the error starts a line of its own.
  void writeError(std::string_view line);

 private:
  std::FILE* input_;
  std::FILE* output_;
  std::FILE* errors_;
  bool lineOpen_ = false;  // the last thing written to output_ was a prompt
};

// An output stream of error lines for a console: each line written to it goes to
// StdioConsole::writeError when it ends.
class ConsoleErrorStream : public std::ostream {
 public:
  explicit ConsoleErrorStream(StdioConsole& console) : std::ostream(&lines_), lines_(console) {}

 private:
  class Lines : public std::streambuf {
   public:
    explicit Lines(StdioConsole& console) : console_(console) {}

   protected:
    int_type overflow(int_type c) override;

   private:
    StdioConsole& console_;
    std::string line_;
  };
  Lines lines_;
};

}  // namespace qtv
