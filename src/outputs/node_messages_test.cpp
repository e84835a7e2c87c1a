/*
 * Pins the exact text of both per-node lines in each language, with the leading space, colon and
 * trailing dots included.
 */
#include "outputs/node_messages.h"

#include <gtest/gtest.h>

namespace qtv {
namespace {

TEST(NodeMessages, PerNodeLinesInBothLanguages) {
  EXPECT_EQ(nodeLine(false, "12"), " Node 12:");
  EXPECT_EQ(nodeLine(true, "12"), " Nodul 12:");
  EXPECT_EQ(workingForNodeLine(false, 12), " * Working for node 12 ...");
  EXPECT_EQ(workingForNodeLine(true, 12), " * Lucrez pentru nodul 12 ...");
  // A six-digit node checks wider numbers.
  EXPECT_EQ(workingForNodeLine(false, 123456), " * Working for node 123456 ...");
}

}  // namespace
}  // namespace qtv
