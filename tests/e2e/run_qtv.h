#pragma once
// The built qtv of this build, run with the given arguments.
#include <string>
#include <vector>

#include "process.h"

namespace qtv::test {

inline ProcessResult runQtv(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), QTV_PROGRAM);
  return runProgram(arguments);
}

}  // namespace qtv::test
