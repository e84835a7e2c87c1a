#pragma once
// The parts of the console on the standard streams that differ between systems: whether a
// stream is a terminal (a console window on Windows), the wait for one key, and how the
// program's texts (UTF-8) reach the console.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace qtv {

// True when the stream is a terminal.
bool isTerminal(std::FILE* stream);

// Waits until a key is pressed on the terminal that `input` reads, then drops what was typed;
// returns at once when `input` is not a terminal.
void waitForKeyPress(std::FILE* input);

// A Windows console takes and gives characters (UTF-16, through its wide calls), whatever its
// code pages, which the program leaves as they are; a POSIX terminal, a file or a pipe takes
// and gives the UTF-8 bytes themselves.
//
// Writes UTF-8 `text` to `output`: to a Windows console as its characters, where text comes in
// pieces cut anywhere (a character cut between two calls is shown once its rest comes); else
// as bytes.
void writeText(std::FILE* output, std::string_view text);
// False unless `input` is a Windows console; then true, with the line typed there in `line`
// as UTF-8 without its line end (nullopt when the input ended, Ctrl-Z, before a line began).
bool readConsoleLine(std::FILE* input, std::optional<std::string>& line);

// std::cout, std::cerr and std::clog show the program's texts (UTF-8) on a console as they are.
void useUtf8Console();

}  // namespace qtv
