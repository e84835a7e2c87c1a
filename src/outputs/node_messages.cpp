/*
 * Builds the per-node console lines, choosing Romanian or English wording by the flag.
 */
#include "outputs/node_messages.h"

#include "text/number_text.h"

namespace qtv {

std::string nodeLine(bool romanian, std::string_view nodeText) {
  std::string line = romanian ? " Nodul " : " Node ";
  line += nodeText;
  line += ':';
  return line;
}

// The node goes through integerText, so 123456 prints as plain digits.
std::string workingForNodeLine(bool romanian, std::int32_t node) {
  return (romanian ? " * Lucrez pentru nodul " : " * Working for node ") + integerText(node) +
         " ...";
}

}  // namespace qtv
