#pragma once
// What the process may use and where its standard error goes.
#include <cstddef>

#include "platform/terminal_size.h"

namespace qtv {

// Raises the soft limit of open files to the hard limit (an extraction keeps many history
// files open at once); returns the soft limit in force afterwards.
std::size_t raiseOpenFileLimit();

// True when standard error is a terminal, where a progress line can be redrawn in place.
bool standardErrorIsTerminal();
// True when standard output is a terminal, where a table can be redrawn in place.
bool standardOutputIsTerminal();
// The size of the terminal standard output shows; zeros when it is no terminal.
TerminalSize standardOutputSize();

}  // namespace qtv
