/*
 * Converts texts between the program's UTF-8 strings and the UTF-16 text of window controls.
 */
#include "ui/windows/control_text.h"

#include "platform/windows/wide_text.h"

namespace qtv {

std::wstring controlText(std::string_view text) {
  if (auto wide = wideText(text)) return *std::move(wide);
  std::wstring latin1;
  // Each byte read as unsigned, so 0xE9 becomes U+00E9 rather than a negative value.
  for (const char c : text) latin1 += static_cast<wchar_t>(static_cast<unsigned char>(c));
  return latin1;
}

std::string windowText(HWND window) {
  // One extra place for the terminator; the string is then cut to the count copied.
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return utf8Text(text);
}

}  // namespace qtv
