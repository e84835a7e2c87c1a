#include "commands/output_width.h"

#include <gtest/gtest.h>

namespace qtv {
namespace {

TEST(OutputWidth, TheTerminalsWidthElseAHundredColumnsElseWholeLines) {
  const struct {
    bool wide, terminal;
    std::size_t columns, width;
  } cases[] = {
      {false, false, 0, 100},   // a pipe or a file
      {false, false, 200, 100},  // a terminal's size says nothing about a pipe
      {false, true, 0, 100},     // a terminal that does not tell
      {false, true, 80, 80},
      {false, true, 120, 120},
      {true, false, 0, kWholeLines},
      {true, true, 80, kWholeLines},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(outputWidth(c.wide, c.terminal, c.columns), c.width) << c.wide << c.terminal << c.columns;
  }
}

}  // namespace
}  // namespace qtv
