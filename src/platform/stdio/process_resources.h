#pragma once
// What the process may use and where its standard error goes.
#include <cstddef>

namespace qtv {

// Raises the soft limit of open files to the hard limit (an extraction keeps many history
// files open at once); returns the soft limit in force afterwards.
std::size_t raiseOpenFileLimit();

// True when standard error is a terminal, where a progress line can be redrawn in place.
bool standardErrorIsTerminal();
// True when standard output is a terminal, where a table can be redrawn in place.
bool standardOutputIsTerminal();
// The characters of a row of the terminal standard output shows (longer lines wrap onto the
// next row) and its rows; 0 when it is no terminal or does not tell.
struct TerminalSize {
  std::size_t columns = 0;
  std::size_t rows = 0;
};
TerminalSize standardOutputSize();

}  // namespace qtv
