#pragma once
// The program's texts are UTF-8; Windows's wide API takes UTF-16. Paths cross here.
#include <optional>
#include <string>
#include <string_view>

namespace qtv {

// nullopt when `text` is not valid UTF-8.
std::optional<std::wstring> wideText(std::string_view text);
// For showing: bytes that are not UTF-8 become U+FFFD.
std::wstring shownWideText(std::string_view text);
// Unpaired surrogates become U+FFFD.
std::string utf8Text(std::wstring_view text);

// The UTF-16 path the wide file calls take for a UTF-8 path. A path too long for the classic
// limit of 260 characters is made absolute and given the \\?\ prefix, which lifts the limit;
// nullopt when the path is not valid UTF-8.
std::optional<std::wstring> widePath(std::string_view path);

}  // namespace qtv
