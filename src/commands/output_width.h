#pragma once
// How wide the lines of a table or summary for people may be.
#include <cstddef>
#include <limits>

namespace qtv {

// Lines longer than this wrap in many terminals and editors: the width of every output that is
// not a terminal, or that does not tell its width.
inline constexpr std::size_t kNarrowWidth = 100;
// Whole lines, however long (--wide).
inline constexpr std::size_t kWholeLines = std::numeric_limits<std::size_t>::max();

// The widest line: any with `wide` (--wide); on a terminal that tells its width (columns above
// 0), that width; else kNarrowWidth.
std::size_t outputWidth(bool wide, bool terminal, std::size_t terminalColumns);

}  // namespace qtv
