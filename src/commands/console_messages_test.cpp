/*
 * Checks both console texts in each language, and that the node count follows its label after
 * exactly one blank, whatever its digit count.
 */
#include "commands/console_messages.h"

#include <gtest/gtest.h>

namespace qtv {
namespace {

TEST(ConsoleMessages, NodeCountLineHasOneBlankBeforeTheNumber) {
  EXPECT_EQ(selectedNodesLine(false, 3), " No. of Selected Nodes = 3");
  EXPECT_EQ(selectedNodesLine(true, 12), " Nr. nodurilor selectate = 12");
  // Three digits still get one blank: the number is not padded to a width.
  EXPECT_EQ(selectedNodesLine(false, 100), " No. of Selected Nodes = 100");
}

TEST(ConsoleMessages, CreatingFilesInBothLanguages) {
  EXPECT_EQ(creatingFilesText(false), "Creating Files:");
  EXPECT_EQ(creatingFilesText(true), "Creez Fisierele:");
}

}  // namespace
}  // namespace qtv
