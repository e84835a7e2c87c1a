/*
 * Picks a line width: whole lines, else a reported terminal width, else kNarrowWidth.
 */
#include "commands/output_width.h"

namespace qtv {

std::size_t outputWidth(bool wide, bool terminal, std::size_t terminalColumns) {
  if (wide) return kWholeLines;
  return terminal && terminalColumns > 0 ? terminalColumns : kNarrowWidth;
}

}  // namespace qtv
