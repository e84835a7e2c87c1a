#pragma once
// The program's texts in the controls of a window: UTF-8 to UTF-16 and back.
#include <string>
#include <string_view>

#include "ui/windows/windows_api.h"

namespace qtv {

// A text that is no valid UTF-8 shows each byte as the Latin-1 letter of that code.
std::wstring controlText(std::string_view text);

// The text of a window (a control's content or caption) in UTF-8.
std::string windowText(HWND window);

}  // namespace qtv
