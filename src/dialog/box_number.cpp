#include "dialog/box_number.h"

#include <charconv>
#include <limits>
#include <string>

#include "text/decimal_text.h"

namespace qtv {

double decimalValue(std::string_view text) {
  std::size_t i = text.find_first_not_of(" \t\r\n");
  if (i == std::string_view::npos) return 0;
  const bool negative = text[i] == '-';
  if (text[i] == '-' || text[i] == '+') ++i;
  const auto scanDigits = [&](std::string& into) {
    for (; i < text.size() && isDigit(text[i]); ++i) into += text[i];
  };

  std::string digits;
  scanDigits(digits);
  const std::size_t digitsBeforePoint = digits.size();
  // Our users type a decimal comma as often as a point.
  if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
    ++i;
    scanDigits(digits);
  }
  // No digits, or zero whatever the exponent.
  if (digits.find_first_not_of('0') == std::string::npos) return 0;

  // from_chars takes no '+' and no 'd' exponent, so the number is spelled anew.
  std::string number = digits;
  number.insert(digitsBeforePoint, 1, '.');
  long exponent = 0;
  // An exponent counts only when a digit follows the letter and its sign.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
    ++i;
    const bool negativeExponent = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    std::string exponentDigits;
    scanDigits(exponentDigits);
    if (!exponentDigits.empty()) {
      number += negativeExponent ? "e-" : "e";
      number += exponentDigits;
      for (const char digit : exponentDigits) exponent = std::min(exponent * 10 + (digit - '0'), 100000L);
      if (negativeExponent) exponent = -exponent;
    }
  }

  double value = 0;
  if (std::from_chars(number.data(), number.data() + number.size(), value).ec ==
      std::errc::result_out_of_range) {
    value = isBeyondLargest(digits, digitsBeforePoint, exponent)
                ? std::numeric_limits<double>::infinity()
                : 0.0;
  }
  return negative ? -value : value;
}

std::int32_t truncatedInteger(double value) {
  constexpr double kLowest = std::numeric_limits<std::int32_t>::min();
  constexpr double kHighest = std::numeric_limits<std::int32_t>::max();
  if (value <= kLowest) return std::numeric_limits<std::int32_t>::min();
  if (value >= kHighest) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}

}  // namespace qtv
