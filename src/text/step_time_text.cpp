/*
 * Writes step x DT as decimal text from DT's shortest text. The StepTimes constructor parses that
 * text once into an integer `digits_` and a power of ten `exponent_`. append multiplies the step's
 * magnitude by `digits_` in 64 bits, drops trailing zeros into the exponent, and appendDecimal
 * writes the result in fixed form or, beyond 24 characters, in exponent form. When DT cannot be
 * parsed or the product would overflow, the double product goes through readableText instead.
 * timeText rounds a computed time to its nearest step and then uses the same path.
 */
#include "text/step_time_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "text/float_bits.h"
#include "text/number_text.h"

namespace qtv {
namespace {

constexpr std::size_t kMostFixedCharacters = 24;

// digits x 10^exponent (digits without trailing zeros), negative when `negative`, appended.
void appendDecimal(std::string_view digits, int exponent, bool negative, std::string& out) {
  const auto size = static_cast<int>(digits.size());
  // The fixed form's length, sign and point included.
  const int fixedLength = (negative ? 1 : 0) + (exponent >= 0 ? size + exponent : std::max(size, -exponent + 1) + 1);
  if (fixedLength <= static_cast<int>(kMostFixedCharacters)) {
    if (negative) out += '-';
    if (exponent >= 0) {
      out.append(digits).append(static_cast<std::size_t>(exponent), '0');
    } else if (-exponent < size) {
      const auto whole = static_cast<std::size_t>(size + exponent);
      out.append(digits.substr(0, whole)).append(1, '.').append(digits.substr(whole));
    } else {
      // Leading zeros fill the gap between the point and the digits: "45" x 10^-6 gets four of
      // them.
      out.append("0.").append(static_cast<std::size_t>(-exponent - size), '0').append(digits);
    }
    return;
  }
  // d.ddde-XX, the exponent with two digits at least, as readableText writes it.
  const int power = exponent + size - 1;
  if (negative) out += '-';
  out += digits[0];
  if (size > 1) out.append(1, '.').append(digits.substr(1));
  const std::string powerDigits = std::to_string(power < 0 ? -power : power);
  out.append(power < 0 ? "e-" : "e+").append(powerDigits.size() < 2 ? "0" : "").append(powerDigits);
}

}  // namespace

StepTimes::StepTimes(float DT) : DT_(DT) {
  // NaN fails both tests, so `decimal_` stays false for it as well as for zero, negative and
  // infinite DT, and append then takes the readableText path.
  if (!isFiniteValue(DT) || !(DT > 0)) return;
  // DT's shortest text as digits x 10^exponent: "0.005" is 5 x 10^-3, "1.5e-05" 15 x 10^-6.
  const std::string text = shortestText(DT);
  decimal_ = true;
  bool afterPoint = false;
  std::size_t at = 0;
  // Every digit, leading zeros included, is added to `digits_`, and each one after the point
  // lowers the exponent: "0.005" gives 5 and -3.
  for (; at < text.size() && text[at] != 'e'; ++at) {
    if (text[at] == '.') {
      afterPoint = true;
      continue;
    }
    digits_ = digits_ * 10 + static_cast<std::uint64_t>(text[at] - '0');
    if (afterPoint) --exponent_;
  }
  // An exponent part adds its power, with or without a '+': "1.5e-05" gives 15 x 10^(-1 - 5).
  if (at + 1 < text.size()) {
    int power = 0;
    const char* first = text.data() + at + 1;
    if (*first == '+') ++first;
    std::from_chars(first, text.data() + text.size(), power);
    exponent_ += power;
  }
}

void StepTimes::append(std::int64_t step, std::string& out) const {
  const std::uint64_t magnitude =
      step < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(step) : static_cast<std::uint64_t>(step);
  // The division tests whether magnitude x digits_ would exceed 64 bits before the multiplication
  // is done.
  if (!decimal_ || magnitude > std::numeric_limits<std::uint64_t>::max() / digits_) {
    out += readableText(static_cast<double>(step) * exactDouble(DT_));
    return;
  }
  if (magnitude == 0) {
    out += '0';
    return;
  }
  char text[24]{};
  const auto end = std::to_chars(text, text + sizeof text, magnitude * digits_).ptr;
  std::string_view digits(text, static_cast<std::size_t>(end - text));
  int exponent = exponent_;
  while (digits.back() == '0') digits.remove_suffix(1), ++exponent;
  appendDecimal(digits, exponent, step < 0, out);
}

std::string timeText(double time, float DT) {
  if (!std::isfinite(time) || !isFiniteValue(DT) || !(DT > 0)) return readableText(time);
  const double steps = std::nearbyint(time / exactDouble(DT));
  // Below 2^62 the cast to int64 is defined; the negated comparison also sends a NaN quotient to
  // readableText.
  if (!(std::fabs(steps) < 0x1p62)) return readableText(time);
  return stepTimeText(static_cast<std::int64_t>(steps), DT);
}

}  // namespace qtv
