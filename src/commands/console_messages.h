#pragma once
// The driver's own console texts, in both languages.
#include <cstdint>
#include <string>
#include <string_view>

namespace qtv {

// " No. of Selected Nodes = 3"
std::string selectedNodesLine(bool romanian, std::int32_t selectedCount);
// "Creating Files:" (written in free layout, with a blank in front)
std::string_view creatingFilesText(bool romanian);

}  // namespace qtv
