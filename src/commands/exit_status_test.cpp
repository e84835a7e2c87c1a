/*
 * Drives exitStatus through a table of the ways a command can end, from plain returns to each
 * caught exception, checking both the status and the exact text written to the error stream.
 */
#include "commands/exit_status.h"

#include <gtest/gtest.h>

#include <new>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/program_end.h"

namespace qtv {
namespace {

// One row: a label for failure messages, the command to run, the status it must yield and the
// whole error text expected, empty when nothing may be written.
struct EndCase {
  const char* name;
  std::function<int()> command;
  int status;
  const char* errors;
};

TEST(ExitStatus, EveryWayACommandEndsGivesOneStatusAndAtMostOneMessage) {
  const std::vector<EndCase> cases = {
      {"returns", [] { return 0; }, 0, ""},
      {"returns a status", [] { return 3; }, 3, ""},
      {"cancel", []() -> int { throw ProgramEnd{0}; }, 0, ""},
      {"refused choice", []() -> int { throw ProgramEnd{2}; }, 2, ""},
      {"fatal", []() -> int { throw FatalError("work/u2.unf: cannot open: No such file or directory"); }, 1,
       "qtv: work/u2.unf: cannot open: No such file or directory\n"},
      {"usage", []() -> int { throw UsageError("--nodes: '0' is not a node number"); }, 2,
       "qtv: --nodes: '0' is not a node number\nRun with --help for more information.\n"},
      {"memory", []() -> int { throw std::bad_alloc(); }, 1, "qtv: there is not enough memory for this run\n"},
      {"other", []() -> int { throw std::length_error("vector::reserve"); }, 1, "qtv: vector::reserve\n"},
  };
  // A fresh stream per case, so one case's message cannot be counted in the next case's
  // comparison.
  for (const auto& c : cases) {
    std::ostringstream errors;
    EXPECT_EQ(exitStatus(c.command, errors), c.status) << c.name;
    EXPECT_EQ(errors.str(), c.errors) << c.name;
  }
}

}  // namespace
}  // namespace qtv
