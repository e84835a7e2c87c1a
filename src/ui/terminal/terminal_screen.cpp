/*
 * Checks whether a curses form can be shown and keeps the process's single curses screen.
 * terminalUnavailable probes the standard streams or the controlling terminal, then the TERM
 * entry; TerminalScreen's constructor runs the same check, opens /dev/tty streams when input or
 * output is redirected, installs signal handlers and creates the screen, and its destructor undoes
 * these steps. The file-level screen pointer is shared with the signal handler, which restores the
 * terminal only while a screen exists. The draw functions write into stdscr and so need a ready
 * TerminalScreen.
 */
#include "ui/terminal/terminal_screen.h"

#include <curses.h>
#include <fcntl.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace qtv {

namespace {

// Both must be a terminal; if either is redirected, curses runs on /dev/tty instead.
bool standardStreamsAreATerminal() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

// The controlling terminal, opened for reading and writing; -1 when the process has none.
int openControllingTerminal() { return ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC); }

}  // namespace

std::optional<std::string> terminalUnavailable() {
  if (!standardStreamsAreATerminal()) {
    const int terminal = openControllingTerminal();
    if (terminal < 0) return "no display and no terminal to show the dialog on";
    close(terminal);
  }
  const char* type = std::getenv("TERM");
  const std::string name = type == nullptr ? "" : type;
  int found = 0;
  // With an error pointer given, setupterm reports failure in found instead of ending the process;
  // found is 1 only when the terminfo entry was found. An unset, empty or "dumb" TERM is refused
  // without a lookup.
  const bool known = !name.empty() && name != "dumb" && setupterm(name.c_str(), STDERR_FILENO, &found) == OK;
  // Frees the description setupterm loaded, so the check leaves no terminal set up.
  if (known) del_curterm(cur_term);
  if (!known || found != 1) {
    return "this terminal (" + (name.empty() ? std::string("TERM not set") : "TERM=" + name) +
           ") cannot show the form";
  }
  return std::nullopt;
}

namespace {

// The one curses screen of the process, and the controlling terminal's streams it uses when
// standard input or output is not the terminal.
SCREEN* screen = nullptr;
std::FILE* terminalInput = nullptr;
std::FILE* terminalOutput = nullptr;

constexpr std::array<int, 3> kEndingSignals{SIGINT, SIGTERM, SIGHUP};
std::array<struct sigaction, 3> previousActions;

// Restores the terminal, then puts back the default action and raises the signal again, so the
// process ends as that signal would have ended it.
void endCursesAndReraise(int signalNumber) {
  if (screen != nullptr) endwin();
  std::signal(signalNumber, SIG_DFL);
  std::raise(signalNumber);
}

// Installed before curses starts, so curses keeps its hands off these signals.
void installSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = endCursesAndReraise;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
    sigaction(kEndingSignals[i], &action, &previousActions[i]);
}

void restoreSignalHandlers() {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
    sigaction(kEndingSignals[i], &previousActions[i], nullptr);
}

// Streams on the controlling terminal for curses; false when it cannot be opened.
bool openTerminalStreams() {
  // Two descriptors on the same terminal, so each FILE owns and closes its own one.
  const int reading = openControllingTerminal();
  const int writing = reading < 0 ? -1 : dup(reading);
  terminalInput = reading < 0 ? nullptr : fdopen(reading, "r");
  terminalOutput = writing < 0 ? nullptr : fdopen(writing, "w");
  if (terminalInput != nullptr && terminalOutput != nullptr) return true;
  // A stream that opened is closed with fclose, a descriptor without a stream with close, so
  // nothing stays open on failure.
  if (terminalInput != nullptr) std::fclose(terminalInput); else if (reading >= 0) close(reading);
  if (terminalOutput != nullptr) std::fclose(terminalOutput); else if (writing >= 0) close(writing);
  terminalInput = terminalOutput = nullptr;
  return false;
}

void closeTerminalStreams() {
  if (terminalInput != nullptr) std::fclose(terminalInput);
  if (terminalOutput != nullptr) std::fclose(terminalOutput);
  terminalInput = terminalOutput = nullptr;
}

}  // namespace

TerminalScreen::TerminalScreen() {
  // One screen at a time: an object made while another exists stays not ready.
  if (screen != nullptr || !terminalAvailable()) return;
  const bool standard = standardStreamsAreATerminal();
  if (!standard && !openTerminalStreams()) return;
  installSignalHandlers();
  SCREEN* created = standard ? newterm(nullptr, stdout, stdin) : newterm(nullptr, terminalOutput, terminalInput);
  if (created == nullptr) {
    restoreSignalHandlers();
    closeTerminalStreams();
    return;
  }
  screen = created;
  ready_ = true;
  // Escape alone is Cancel: do not wait long for the rest of an escape sequence.
  set_escdelay(25);
  // Keys arrive one at a time without Enter and are not echoed; nonl keeps Enter from being turned
  // into a newline, and keypad delivers arrows and Shift-Tab as KEY_ codes.
  cbreak();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  // A zero interval reports each press at once instead of waiting to see whether it becomes a
  // click; buttons 4 and 5 are the wheel.
  mouseinterval(0);
  mousemask(BUTTON1_PRESSED | BUTTON4_PRESSED | BUTTON5_PRESSED, nullptr);
}

TerminalScreen::~TerminalScreen() {
  if (!ready_) return;
  endwin();
  // The pointer is cleared before delscreen, so a signal arriving meanwhile finds no screen and
  // does not call endwin on one being deleted.
  SCREEN* ended = screen;
  screen = nullptr;
  delscreen(ended);
  closeTerminalStreams();
  restoreSignalHandlers();
}

void drawText(int row, int column, std::string_view text, int width) {
  // Cuts to width, e.g. "Cancel" in width 3 shows "Can"; bytes outside ' '..'~', such as those of
  // UTF-8 letters, show as '?'.
  if (width <= 0) return;
  move(row, column);
  for (const char c : text.substr(0, static_cast<std::size_t>(width)))
    addch(c >= ' ' && c <= '~' ? static_cast<chtype>(c) : static_cast<chtype>('?'));
}

void drawFrame(const CellRect& rect, std::string_view caption) {
  if (rect.height < 2 || rect.width < 2) return;
  const int bottom = rect.row + rect.height - 1;
  const int right = rect.column + rect.width - 1;
  mvhline(rect.row, rect.column + 1, ACS_HLINE, rect.width - 2);
  mvhline(bottom, rect.column + 1, ACS_HLINE, rect.width - 2);
  mvvline(rect.row + 1, rect.column, ACS_VLINE, rect.height - 2);
  mvvline(rect.row + 1, right, ACS_VLINE, rect.height - 2);
  mvaddch(rect.row, rect.column, ACS_ULCORNER);
  mvaddch(rect.row, right, ACS_URCORNER);
  mvaddch(bottom, rect.column, ACS_LLCORNER);
  mvaddch(bottom, right, ACS_LRCORNER);
  // The caption, padded with a blank on each side, starts one column in and is cut at width-2 so
  // it never covers the right corner.
  if (!caption.empty()) drawText(rect.row, rect.column + 1, " " + std::string(caption) + " ", rect.width - 2);
}

void drawButton(const CellRect& rect, std::string_view caption) {
  if (rect.width < 2) return;
  const int inner = rect.width - 2;
  const auto shown = caption.substr(0, static_cast<std::size_t>(inner));
  std::string face(static_cast<std::size_t>(inner), ' ');
  // Centres the caption: width 10 and "OK" give inner 8 and offset (8-2)/2 = 3, so "[   OK   ]"; a
  // longer caption is cut to inner.
  face.replace((face.size() - shown.size()) / 2, shown.size(), shown);
  drawText(rect.row, rect.column, "[" + face + "]", rect.width);
}

}  // namespace qtv
