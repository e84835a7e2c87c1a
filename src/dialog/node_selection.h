#pragma once
// A selection of nodes typed as text: "2,5,10-20" or "all". The same text chooses nodes on the
// command line and in the node list's "Select nodes..." box.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "input/analysis_description.h"

namespace qtv {

// The nodes the list offers, ascending: a node is offered when one of its degrees of freedom is
// free (restraint code 0).
std::vector<std::int32_t> offeredNodes(const AnalysisDescription& description);

// The node numbers `text` names, ascending and without repeats; "all" names 1 to lastNode.
// Entries are separated by commas, blanks around an entry are ignored, and names are read
// without regard to case. A text that names no node, a number that is not positive or lies
// beyond lastNode, or a range that runs backwards is a UsageError whose message quotes the
// entry and says what is wrong. Ranges are checked before they are expanded, so no text can
// make the result larger than lastNode numbers.
std::vector<std::int32_t> parseNodeSelection(std::string_view text, std::int32_t lastNode);

// Whether `text` is "all" (blanks and case aside): every node the list offers.
bool namesEveryNode(std::string_view text);

// The positions (from 1, ascending) of the list items a text selects, where item i shows node
// offeredNodes[i - 1] (0 for an item showing none): "all" selects every item, a range the
// items of the nodes in it that the list offers. A single node the list does not offer, or a
// range in which it offers none, is a UsageError; numbers are checked against the largest
// node offered.
std::vector<std::int32_t> selectedPositions(std::string_view text, std::span<const std::int32_t> offeredNodes);

}  // namespace qtv
