#pragma once
// A subcommand of the command line: each registers its own options on the program's CLI11 app,
// in its own file, and says what runs once the command line has chosen it. main only builds
// the table, parses and runs the chosen one.
#include <cstddef>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "platform/change_notifier.h"
#include "platform/file_system.h"
#include "platform/platform.h"
#include "platform/terminal_size.h"

namespace CLI {
class App;
}

namespace qtv {

// What main picked of the machine for the subcommands.
struct Machine {
  int& argc;
  char** argv;
  FileSystem& files;
  Console& console;  // standard output
  Console& notices;  // standard error, for the notices of corrected times
  std::ostream& out;
  std::ostream& errors;
  // Output files a run may hold open at once, beside the results files and what the process
  // already holds.
  std::size_t outputFileLimit;
  bool standardErrorIsTerminal;
  bool standardOutputIsTerminal;
  std::function<TerminalSize()> standardOutputSize;
  // Whether a table on standard output can be redrawn in place; the first call readies the
  // terminal for it where it must be (a Windows console).
  std::function<bool()> standardOutputRedrawsInPlace;
  // What wakes a follow of a folder when its files change.
  std::function<std::unique_ptr<ChangeNotifier>(const std::string& folder)> notifierOf;
  // Seconds since a fixed start.
  std::function<double()> secondsSinceStart;
  // Told how many nodes an extraction will write, so an interruption can say how far it came.
  std::function<void(std::size_t nodes)> announceNodes;
};

struct Subcommand {
  CLI::App* command;  // true once the command line chose it
  std::function<int(Machine&)> run;
};

}  // namespace qtv
