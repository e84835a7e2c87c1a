/*
 * Tests node selection parsing: accepted texts against a last node of 20, refused texts with their
 * exact UsageError messages, huge and repeated ranges that must be checked before they grow, and
 * list positions for a list offering nodes 2, 3, 5 and 7. The table tests run every case through
 * the same call and tag any failure with the case's text.
 */
#include "dialog/node_selection.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/program_end.h"

namespace qtv {
namespace {

using Nodes = std::vector<std::int32_t>;

TEST(NodeSelection, NamesNodesInAscendingOrderWithoutRepeats) {
  const struct {
    std::string_view text;
    Nodes nodes;
  } cases[] = {
      {"2", {2}},
      {"2,5,10-12", {2, 5, 10, 11, 12}},
      {"9,3,3,1", {1, 3, 9}},
      {"4-8,1,6-10,5", {1, 4, 5, 6, 7, 8, 9, 10}},
      {"2, 3", {2, 3}},
      {"  7 ,  2 - 4  ", {2, 3, 4, 7}},
      {"19-20", {19, 20}},
      {"20-20", {20}},
      {"all", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
      {" ALL ", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
  };
  // The text is streamed after the expectation, so a failure names the case that broke.
  for (const auto& c : cases) EXPECT_EQ(parseNodeSelection(c.text, 20), c.nodes) << c.text;
}

TEST(NodeSelection, RefusesWhatNamesNoNodeAndSaysWhy) {
  const struct {
    std::string_view text;
    std::string message;
  } cases[] = {
      {"-3", "'-3': a node number must be positive"},
      {"2,-3-4", "'-3-4': a node number must be positive"},
      {"0", "'0': a node number must be positive"},
      {"2,x", "'x': not a node number"},
      {"2.5", "'2.5': not a node number"},
      {"+3", "'+3': not a node number"},
      {"3-", "'3-': not a node number"},
      {"4-2", "'4-2': the range runs backwards"},
      {"21", "'21': the last node is 20"},
      {"1-21", "'1-21': the last node is 20"},
      {"99999999999999999999999", "'99999999999999999999999': the last node is 20"},
      {"2,,3", "'2,,3': an empty entry between commas"},
      {"2,", "'2,': an empty entry between commas"},
      {"", "'': no node given"},
      {"  ", "'  ': no node given"},
  };
  for (const auto& c : cases) {
    try {
      // A call that returns is itself a failure; the catch compares the entire message, so any
      // change of wording breaks these cases.
      parseNodeSelection(c.text, 20);
      ADD_FAILURE() << c.text << " was accepted";
    } catch (const UsageError& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
}

// Ranges at the top of the number range neither overflow the counter nor expand before they
// are checked: each is refused or answered at once.
TEST(NodeSelection, HugeRangesAreCheckedBeforeTheyAreExpanded) {
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  // The watermark is 64-bit, so a range ending at INT32_MAX stops without overflowing.
  EXPECT_EQ(parseNodeSelection("2147483647-2147483647", kMax), Nodes{kMax});
  EXPECT_EQ(parseNodeSelection("2147483646-2147483647", kMax), (Nodes{kMax - 1, kMax}));
  // Each of these is refused as soon as its upper end exceeds 5, without expanding the range.
  EXPECT_THROW(parseNodeSelection("2147483647-2147483647", 5), UsageError);
  EXPECT_THROW(parseNodeSelection("1-2147483647", 5), UsageError);
  EXPECT_THROW(parseNodeSelection("1-10000000", 5), UsageError);
  // Overlapping ranges are merged: a thousand copies of the whole model give it once.
  std::string many = "1-100000";
  for (int i = 0; i < 1000; ++i) many += ",1-100000";
  // 1001 copies of the same range collapse through the watermark to 100000 numbers.
  const Nodes nodes = parseNodeSelection(many, 100000);
  ASSERT_EQ(nodes.size(), 100000u);
  EXPECT_EQ(nodes.front(), 1);
  EXPECT_EQ(nodes.back(), 100000);
}

// A list that offers nodes 2, 3, 5 and 7 (1, 4 and 6 are fully restrained).
TEST(NodeSelection, SelectsTheItemsShowingTheNamedNodes) {
  const Nodes offered{2, 3, 5, 7};
  // Node 2 is at position 1, node 3 at 2 and node 7 at 4, so "7,2-3" gives {1, 2, 4}.
  EXPECT_EQ(selectedPositions("7,2-3", offered), (Nodes{1, 2, 4}));
  EXPECT_EQ(selectedPositions("5", offered), (Nodes{3}));
  EXPECT_EQ(selectedPositions("All", offered), (Nodes{1, 2, 3, 4}));
  const struct {
    std::string_view text;
    std::string message;
  } refused[] = {
      {"2-5", "node 4 is not offered by the node list"},
      {"8", "'8': the last node is 7"},
      {"2,x", "'x': not a node number"},
  };
  for (const auto& c : refused) {
    try {
      selectedPositions(c.text, offered);
      ADD_FAILURE() << c.text << " was accepted";
    } catch (const UsageError& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
}

}  // namespace
}  // namespace qtv
