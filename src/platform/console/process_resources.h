#pragma once
// Where the process's standard streams go.
#include <cstddef>

#include "platform/terminal_size.h"

namespace qtv {

// True when standard error is a terminal, where a progress line can be redrawn in place.
bool standardErrorIsTerminal();
// True when standard output is a terminal, where a table can be redrawn in place.
bool standardOutputIsTerminal();
// The size of the terminal standard output shows; zeros when it is no terminal.
TerminalSize standardOutputSize();

}  // namespace qtv
