#pragma once
// The console lines the extraction writes for each node, in both languages.
#include <cstdint>
#include <string>
#include <string_view>

namespace qtv {

// " Node 12:"
std::string nodeLine(bool romanian, std::string_view nodeText);
// " * Working for node 12 ..."
std::string workingForNodeLine(bool romanian, std::int32_t node);

}  // namespace qtv
