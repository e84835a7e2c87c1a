#pragma once
// The small box in which the user types which list items to select ("2,5,10-20" or "all").
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "ui/windows/windows_api.h"

#include "dialog/dialog_facility.h"

namespace qtv {

// Shows the box over `owner` until a text the parser accepts or Cancel; a refused text keeps
// the box open with the parser's reason under it. The positions the text names, or nullopt
// after Cancel.
std::optional<std::vector<std::int32_t>> askForSelection(HWND owner, const ListSelectionParser& parser,
                                                         std::span<const std::int32_t> itemNodes);

}  // namespace qtv
