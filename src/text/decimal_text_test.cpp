/*
 * Checks the decimal text readers: which texts count as a whole decimal or a whole integer, how
 * isBeyondLargest tells a too large from a too small float text (each case confirmed as out of
 * range by std::from_chars), and that isDigit accepts only the ten ASCII digits.
 */
#include "text/decimal_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <string>
#include <vector>

namespace qtv {
namespace {

// The command line's number options take only texts that are, as a whole, a number of their
// kind.
TEST(DecimalText, TellsWholeNumbersFromOtherTexts) {
  // Each case gives the expected answer of both readers; blanks around a number are allowed but
  // tabs are not, since trimming removes only spaces.
  const struct {
    std::string_view text;
    bool decimal;
    bool integer;
  } cases[] = {
      {"2.5", true, false},  {"2", true, true},     {"-3", true, true},       {"+7", true, true},
      {" 4 ", true, true},   {".5", true, false},   {"5.", true, false},      {"1e-2", true, false},
      {"1D2", true, false},  {"2.5E+1", true, false}, {"0", true, true},      {"007", true, true},
      {"abc", false, false}, {"2,5", false, false}, {"2.5s", false, false},   {"", false, false},
      {" ", false, false},   {".", false, false},   {"-", false, false},      {"+", false, false},
      {"1e", false, false},  {"1e+", false, false}, {"1.5.3", false, false},  {"1 2", false, false},
      {"e5", false, false},  {"0x10", false, false}, {"inf", false, false},   {"nan", false, false},
      {"--1", false, false}, {"1\t", false, false}, {"\t1", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isWholeDecimal(c.text), c.decimal) << "'" << c.text << "'";
    EXPECT_EQ(isWholeInteger(c.text), c.integer) << "'" << c.text << "'";
  }
}

struct RangeCase {
  std::string_view digits;
  std::size_t digitsBeforePoint;
  std::int64_t exponent;
  bool beyondLargest;
};

// For {"0001", 4, 39}: the first non-zero digit sits at position 4 - 1 - 3 = 0, and 0 + 39 >= 0,
// so it is too large.
TEST(DecimalText, TellsATooLargeFromATooSmallNumber) {
  const std::vector<RangeCase> cases = {
      {"1", 1, 39, true},          // 1e39
      {"35", 1, 38, true},         // 3.5e38
      {"0001", 4, 39, true},       // 0001e39: leading zeros do not count
      {"1", 1, -46, false},        // 1e-46
      {"0001", 1, -44, false},     // 0.001e-44
      {"100000", 6, -55, false},   // 100000e-55 = 1e-50
      {"1", 1, 400, true},
      {"1", 1, -400, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isBeyondLargest(c.digits, c.digitsBeforePoint, c.exponent), c.beyondLargest)
        << c.digits << " " << c.digitsBeforePoint << " " << c.exponent;
    // Each case is indeed beyond the float range.
    std::string text(c.digits);
    // The case is rebuilt as text, for example "0001" becomes "0001.e39", which from_chars reads
    // as a number with an empty fraction.
    text.insert(c.digitsBeforePoint, ".");
    text += "e" + std::to_string(c.exponent);
    float value = 0;
    EXPECT_EQ(std::from_chars(text.data(), text.data() + text.size(), value).ec, std::errc::result_out_of_range)
        << text;
  }
}

TEST(DecimalText, DigitsAreTheTenAsciiDigits) {
  // All 256 byte values are tried, so bytes above 127 (negative where char is signed) are checked
  // too.
  for (int c = 0; c < 256; ++c) {
    EXPECT_EQ(isDigit(static_cast<char>(c)), c >= '0' && c <= '9') << c;
  }
}

}  // namespace
}  // namespace qtv
