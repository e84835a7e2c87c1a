#pragma once
// The parts of the console on the standard streams that differ between systems: whether a
// stream is a terminal (a console window on Windows), the wait for one key, and the character
// set the console shows.
#include <cstdio>

namespace qtv {

// True when the stream is a terminal.
bool isTerminal(std::FILE* stream);

// Waits until a key is pressed on the terminal that `input` reads, then drops what was typed;
// returns at once when `input` is not a terminal.
void waitForKeyPress(std::FILE* input);

// The console shows and reads the program's texts (UTF-8) as they are.
void useUtf8Console();

}  // namespace qtv
