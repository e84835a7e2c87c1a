#pragma once
// The one place where the way a command ended becomes the process's exit status.
#include <functional>
#include <ostream>

namespace qtv {

// Runs `command` and returns its status. A ProgramEnd gives its own status; a FatalError "qtv: "
// and its line, and 1; a UsageError "qtv: " and its text, a hint and 2; running out of memory, or any
// other exception, one "qtv: " line and 1. Nothing escapes, so no run ends in abort().
int exitStatus(const std::function<int()>& command, std::ostream& errors);

}  // namespace qtv
