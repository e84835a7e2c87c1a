#pragma once
// What the readers of decimal numbers (the description file, the dialog's edit boxes) share.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qtv {

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

namespace detail {
// Moves `at` past the digits there; returns how many there were.
constexpr std::size_t skipDigits(std::string_view text, std::size_t& at) {
  const std::size_t first = at;
  while (at < text.size() && isDigit(text[at])) ++at;
  return at - first;
}
constexpr void skipSign(std::string_view text, std::size_t& at) {
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
}
// The text without the blanks around it.
constexpr std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}
}  // namespace detail

// Whether the text, blanks around it aside, is one whole decimal number as the dialog's edit
// boxes read it: a sign, digits with an optional decimal point (a digit on one side at least),
// an optional exponent (e, E, d or D, a sign, digits). "2.5s", "abc" and "" are not, nor is
// "2,5" unless a decimal comma is taken for the point.
constexpr bool isWholeDecimal(std::string_view text, bool decimalComma = false) {
  text = detail::trimmed(text);
  std::size_t at = 0;
  detail::skipSign(text, at);
  std::size_t digits = detail::skipDigits(text, at);
  if (at < text.size() && (text[at] == '.' || (decimalComma && text[at] == ','))) {
    ++at;
    digits += detail::skipDigits(text, at);
  }
  if (digits == 0) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E' || text[at] == 'd' || text[at] == 'D')) {
    ++at;
    detail::skipSign(text, at);
    if (detail::skipDigits(text, at) == 0) return false;
  }
  return at == text.size();
}

// Whether the text, blanks around it aside, is one whole integer: a sign and digits.
constexpr bool isWholeInteger(std::string_view text) {
  text = detail::trimmed(text);
  std::size_t at = 0;
  detail::skipSign(text, at);
  return detail::skipDigits(text, at) > 0 && at == text.size();
}

// For a decimal number that std::from_chars found beyond the range of its type: true when it is
// too large, false when it is too small. `digits` are the mantissa's digits without the point,
// the first `digitsBeforePoint` of them before it, and hold a non-zero digit; `exponent` is the
// decimal exponent. The decimal position of the first non-zero digit tells the two ends apart:
// the one lies far above 1, the other far below.
constexpr bool isBeyondLargest(std::string_view digits, std::size_t digitsBeforePoint, std::int64_t exponent) {
  const auto leadPosition = static_cast<std::int64_t>(digitsBeforePoint) - 1 -
                            static_cast<std::int64_t>(digits.find_first_not_of('0'));
  return leadPosition + exponent >= 0;
}

}  // namespace qtv
