#pragma once
// The command line as UTF-8: Windows hands main() its arguments in the ANSI code page, where a
// folder name such as "Analiză seismică" loses letters; the wide command line keeps them.
#include <string>
#include <vector>

namespace qtv {

// The program's arguments, the program's name first.
std::vector<std::string> commandLineArguments();

}  // namespace qtv
