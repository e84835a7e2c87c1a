#pragma once
// The process's terminal as a curses screen, and the few drawing steps the form and the
// message box share.
#include <optional>
#include <string>
#include <string_view>

#include "ui/terminal/form_layout.h"

namespace qtv {

// The terminal a full-screen form is shown on: standard input and output when both are one,
// otherwise the process's controlling terminal (/dev/tty), so that `qtv > log` still shows the
// form. Why no form can be shown ("this terminal (TERM=dumb) cannot show the form"), or
// nullopt when it can.
std::optional<std::string> terminalUnavailable();
inline bool terminalAvailable() { return !terminalUnavailable(); }

// Curses on that terminal for as long as the object lives, one at a time; the terminal is
// restored when it goes, also when an exception passes, and before SIGINT, SIGTERM or SIGHUP
// end the process.
class TerminalScreen {
 public:
  TerminalScreen();
  ~TerminalScreen();
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  // False without a terminal (see terminalAvailable) or when it could not be set up; nothing
  // may be drawn then.
  bool ready() const { return ready_; }

 private:
  bool ready_ = false;
};

// Drawing in screen cells with the current attributes; texts are cut to the width, and a
// character that is not printable ASCII shows as '?'.
void drawText(int row, int column, std::string_view text, int width);
// A line frame around the rectangle with the caption in its top line.
void drawFrame(const CellRect& rect, std::string_view caption);
// The caption centred between brackets across the rectangle's first row.
void drawButton(const CellRect& rect, std::string_view caption);

}  // namespace qtv
