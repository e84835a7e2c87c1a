/*
 * Turns a typed node selection into node numbers or into positions in the node list. A text is
 * first tested for "all"; otherwise it is cut at commas into trimmed entries, each read as one
 * node or a range and checked against a last node before anything is expanded, and any failure
 * throws UsageError quoting the text at fault. parseNodeSelection merges the checked entries into
 * ascending distinct numbers, while selectedPositions maps them onto the positions of the offered
 * nodes.
 */
#include "dialog/node_selection.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>
#include <utility>

#include "platform/program_end.h"
#include "text/printable_text.h"

namespace qtv {

std::vector<std::int32_t> offeredNodes(const AnalysisDescription& description) {
  std::vector<std::int32_t> nodes;
  for (std::int32_t node = 1; node <= description.nodeCount; ++node) {
    if (description.hasFreeDof(node)) nodes.push_back(node);
  }
  return nodes;
}

namespace {

// Only spaces are stripped, not tabs; an all-blank text gives an empty view, e.g. "  7 " becomes
// "7".
std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Messages take the form 'entry': reason, with the entry passed through printableText first.
[[noreturn]] void refuse(std::string_view entry, std::string_view what) {
  throw UsageError("'" + printableText(entry) + "': " + std::string(what));
}

// One node number of `entry`, checked against lastNode while still wide enough to hold any
// run of digits the user typed.
std::int32_t nodeNumber(std::string_view digits, std::string_view entry, std::int32_t lastNode) {
  // Tested before the digit check so that "-3" is told it must be positive rather than that it is
  // not a number.
  if (!digits.empty() && digits.front() == '-') refuse(entry, "a node number must be positive");
  // Only plain digits pass, so "+3", "2.5" and the empty upper end of "3-" are all "not a node
  // number".
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    refuse(entry, "not a node number");
  }
  // A run of digits too long for 64 bits makes from_chars fail, and that failure takes the "last
  // node" message, e.g. 23 nines against 20 give "the last node is 20".
  std::int64_t number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (error == std::errc{} && number == 0) refuse(entry, "a node number must be positive");
  if (error != std::errc{} || number > lastNode) refuse(entry, "the last node is " + std::to_string(lastNode));
  // The number is at most lastNode, an int32, so the narrowing keeps its value.
  return static_cast<std::int32_t>(number);
}

// One entry of a selection text: a node ("7") or a range ("10-20"), checked against lastNode.
struct Entry {
  // The entry text is kept for messages; isRange decides which refusal selectedPositions gives for
  // an empty match.
  std::string_view text;
  std::int32_t first, last;
  bool isRange;
};

Entry readEntry(std::string_view entry, std::int32_t lastNode) {
  // Searching from position 1 leaves a leading minus with the first number, so "-3-4" is split as
  // "-3" and "4" and refused as not positive.
  const auto dash = entry.find('-', 1);
  if (dash == std::string_view::npos) {
    const auto node = nodeNumber(entry, entry, lastNode);
    return {entry, node, node, false};
  }
  // Both halves are trimmed, so "2 - 4" reads like "2-4".
  const auto first = nodeNumber(trimmed(entry.substr(0, dash)), entry, lastNode);
  const auto last = nodeNumber(trimmed(entry.substr(dash + 1)), entry, lastNode);
  if (last < first) refuse(entry, "the range runs backwards");
  return {entry, first, last, true};
}

// The entries of a text that is not "all", each checked before any is expanded.
std::vector<Entry> readEntries(std::string_view text, std::int32_t lastNode) {
  std::vector<Entry> entries;
  for (std::string_view rest = text;;) {
    const auto comma = rest.find(',');
    const auto entry = trimmed(rest.substr(0, comma));
    // The whole text is quoted, not the empty piece; a trailing comma such as "2," leaves an empty
    // last piece.
    if (entry.empty()) refuse(text, trimmed(text).empty() ? "no node given" : "an empty entry between commas");
    // A negative lastNode counts as 0, so every number is then refused with "the last node is 0".
    entries.push_back(readEntry(entry, std::max<std::int32_t>(lastNode, 0)));
    if (comma == std::string_view::npos) return entries;
    rest.remove_prefix(comma + 1);
  }
}

}  // namespace

bool namesEveryNode(std::string_view text) {
  text = trimmed(text);
  // OR-ing 0x20 folds upper-case letters onto lower case, so "ALL" and "All" match.
  return text.size() == 3 && std::equal(text.begin(), text.end(), "all", [](char a, char b) {
           return (a | 0x20) == b;
         });
}

std::vector<std::int32_t> parseNodeSelection(std::string_view text, std::int32_t lastNode) {
  // With a negative last node clamped to 0, "all" gives an empty vector.
  lastNode = std::max<std::int32_t>(lastNode, 0);
  if (namesEveryNode(text)) {
    std::vector<std::int32_t> every(static_cast<std::size_t>(lastNode));
    for (std::int32_t node = 1; node <= lastNode; ++node) every[static_cast<std::size_t>(node - 1)] = node;
    return every;
  }
  // A bad entry anywhere is refused here, before any earlier range is expanded.
  std::vector<Entry> entries = readEntries(text, lastNode);
  // Every entry lies within 1..lastNode: merged, they expand to at most lastNode numbers.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.first < b.first; });
  std::vector<std::int32_t> nodes;
  // Held in 64 bits because entry.last + 1 can reach one past INT32_MAX.
  std::int64_t next = 1;  // the smallest node not yet taken
  for (const Entry& entry : entries) {
    // Starting at max(first, next) skips numbers already taken: "4-8,1,6-10,5" sorts to 1, 4-8, 5,
    // 6-10, giving 1 (next 2), 4..8 (next 9), nothing for 5, then 9 and 10.
    for (std::int64_t node = std::max<std::int64_t>(entry.first, next); node <= entry.last; ++node) {
      nodes.push_back(static_cast<std::int32_t>(node));
    }
    next = std::max<std::int64_t>(next, std::int64_t{entry.last} + 1);
  }
  return nodes;
}

std::vector<std::int32_t> selectedPositions(std::string_view text, std::span<const std::int32_t> offeredNodes) {
  std::vector<std::int32_t> positions;
  // "all" selects every position, including items that show no node.
  if (namesEveryNode(text)) {
    for (std::size_t i = 0; i < offeredNodes.size(); ++i) positions.push_back(static_cast<std::int32_t>(i + 1));
    return positions;
  }
  std::vector<std::pair<std::int32_t, std::int32_t>> byNode;  // (node, position), ascending
  byNode.reserve(offeredNodes.size());
  for (std::size_t i = 0; i < offeredNodes.size(); ++i) {
    // Items showing 0 cannot be named by a number, so they are left out of the lookup.
    if (offeredNodes[i] > 0) byNode.emplace_back(offeredNodes[i], static_cast<std::int32_t>(i + 1));
  }
  std::sort(byNode.begin(), byNode.end());
  // The largest offered node bounds every entry; an empty list gives 0, so any number is refused.
  const std::int32_t lastNode = byNode.empty() ? 0 : byNode.back().first;
  for (const Entry& entry : readEntries(text, lastNode)) {
    // The pair with position 0 sorts before any real position of entry.first, and the one with
    // INT32_MAX after any of entry.last, so from..to covers exactly the offered nodes in the
    // entry.
    const auto from = std::lower_bound(byNode.begin(), byNode.end(), std::pair{entry.first, 0});
    const auto to = std::upper_bound(from, byNode.end(), std::pair{entry.last, std::numeric_limits<std::int32_t>::max()});
    if (!entry.isRange && from == to) {
      throw UsageError("node " + std::to_string(entry.first) + " is not offered by the node list");
    }
    if (from == to) refuse(entry.text, "the node list offers no node in this range");
    for (auto offered = from; offered != to; ++offered) positions.push_back(offered->second);
  }
  // Overlapping entries can name the same position twice; sorting then unique leaves ascending
  // distinct positions.
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  return positions;
}

}  // namespace qtv
