/*
 * Builds the driver's console texts, picking the Romanian or English wording by a flag and
 * appending any count as integer text.
 */
#include "commands/console_messages.h"

#include "text/number_text.h"

namespace qtv {

std::string selectedNodesLine(bool romanian, std::int32_t selectedCount) {
  return (romanian ? " Nr. nodurilor selectate = " : " No. of Selected Nodes = ") +
         integerText(selectedCount);
}

std::string_view creatingFilesText(bool romanian) {
  return romanian ? "Creez Fisierele:" : "Creating Files:";
}

}  // namespace qtv
