/*
 * Tests StdioConsole on a pseudo-terminal and on temporary files. On the pseudo-terminal the
 * console's input, output and errors share one stream; the test types keys and reads back what the
 * screen shows. On temporary files each stream is checked on its own.
 */
#include "platform/console/stdio_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace qtv {
namespace {

// A pseudo-terminal: what the program writes on its terminal side is read on the other.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    controller_ = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(controller_, 0);
    EXPECT_EQ(grantpt(controller_), 0);
    EXPECT_EQ(unlockpt(controller_), 0);
    terminal_ = std::fopen(ptsname(controller_), "r+");
    EXPECT_NE(terminal_, nullptr);
  }
  ~PseudoTerminal() {
    std::fclose(terminal_);
    close(controller_);
  }
  std::FILE* terminal() { return terminal_; }
  void type(std::string_view keys) { EXPECT_EQ(write(controller_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size())); }
  // What the terminal shows so far.
  std::string shown() {
    std::string text;
    pollfd ready{controller_, POLLIN, 0};
    char buffer[256];
    // Reads until nothing more arrives within 100 ms, so output still on its way is collected; it
    // always ends with one such quiet wait.
    while (poll(&ready, 1, 100) > 0) {
      const ssize_t n = read(controller_, buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
  }

 private:
  int controller_ = -1;
  std::FILE* terminal_ = nullptr;
};

// The flush comes before the rewind so that everything buffered is read back; the position is left
// at the end.
std::string contentOf(std::FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  return text;
}

TEST(StdioConsole, AnErrorAfterAnOpenPromptStartsALineOfItsOwn) {
  const struct {
    const char* name;
    std::string typed;  // the answer to the prompt
    std::string shown;
  } cases[] = {
      // Ctrl-D: the input ends and the prompt's line is still open.
      {"input ended", "\x04", " Folder:\r\nno folder\r\n"},
      // Enter: the terminal's echo ended the line.
      {"answered", "here\n", " Folder:here\r\nno folder\r\n"},
  };
  // The terminal turns each line feed it shows into CR LF, hence the \r\n expected. With Enter the
  // echoed line feed already ended the prompt's line, so writeError adds none.
  for (const auto& c : cases) {
    PseudoTerminal terminal;
    StdioConsole console(terminal.terminal(), terminal.terminal(), terminal.terminal());
    console.writePrompt(" Folder:");
    terminal.type(c.typed);
    console.readLine();
    console.writeError("no folder");
    EXPECT_EQ(terminal.shown(), c.shown) << c.name;
  }
}

TEST(StdioConsole, FilesKeepTheirLinesAsWritten) {
  std::FILE* input = std::tmpfile();
  std::FILE* output = std::tmpfile();
  std::FILE* errors = std::tmpfile();
  std::fputs("../work", input);
  std::rewind(input);
  StdioConsole console(input, output, errors);
  ConsoleErrorStream errorLines(console);
  console.writePrompt(" Folder:");
  EXPECT_EQ(console.readLine(), "../work");
  // Each '\n' hands one line to writeError. The expected files show that the error lines reach
  // errors alone and add no line end to the prompt's open line in output.
  errorLines << "qtv: no terminal" << '\n' << "second" << '\n';
  console.writeLine("Error");
  EXPECT_EQ(contentOf(output), " Folder:Error\n");
  EXPECT_EQ(contentOf(errors), "qtv: no terminal\nsecond\n");
  for (std::FILE* file : {input, output, errors}) std::fclose(file);
}

TEST(StdioConsole, TheKeyThatEndsTheWaitGoesNoFurther) {
  PseudoTerminal terminal;
  StdioConsole console(terminal.terminal(), terminal.terminal(), terminal.terminal());
  terminal.type("q");
  console.waitForKey();
  // With a zero timeout, poll returns 0 only when no byte is waiting, so the typed 'q' was taken
  // and discarded.
  pollfd pending{fileno(terminal.terminal()), POLLIN, 0};
  EXPECT_EQ(poll(&pending, 1, 0), 0);
  termios mode{};
  ASSERT_EQ(tcgetattr(fileno(terminal.terminal()), &mode), 0);
  EXPECT_NE(mode.c_lflag & ICANON, 0u);  // the line mode is back
}

}  // namespace
}  // namespace qtv
