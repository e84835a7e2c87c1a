#pragma once
// The number an edit box's text reads as: how the dialog turns what was typed into the run's
// times and step frequency.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qtv {

// Edit boxes are read back through fields of these lengths.
constexpr std::size_t kTimeFieldLength = 40;
constexpr std::size_t kStepFrequencyFieldLength = 10;

// Decimal conversion of an edit box text: leading blanks, tabs, CR and LF skipped; sign,
// digits with an optional decimal point or comma ("2,5" is 2.5), an optional exponent (e, E, d,
// D); stops at the first character that does not continue the number; no number gives 0.
// Locale-independent.
double decimalValue(std::string_view text);

// The value truncated toward zero, held to the 32-bit range.
std::int32_t truncatedInteger(double value);

}  // namespace qtv
