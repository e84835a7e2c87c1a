#pragma once
// What the readers of decimal numbers (the description file, the dialog's edit boxes) share.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qtv {

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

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
