#include "text/printable_text.h"

#include <gtest/gtest.h>

namespace qtv {
namespace {

TEST(PrintableText, EscapesWhatATerminalWouldActOnAndKeepsTheRest) {
  const struct {
    std::string_view text;
    std::string_view printable;
  } cases[] = {
      {"/runs/case 1/comdin.dat", "/runs/case 1/comdin.dat"},
      {"\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},  // sets the terminal title when printed raw
      {"a\r\nb\tc", "a\\x0d\\x0ab\\x09c"},
      {std::string_view("x\0y", 3), "x\\x00y"},
      {"del\x7f", "del\\x7f"},
      {"\xc8\x99" "antier/n\xc3\xb3" "d", "\xc8\x99" "antier/n\xc3\xb3" "d"},  // UTF-8 kept
      {"\xe2\x82\xac \xf0\x9f\x98\x80", "\xe2\x82\xac \xf0\x9f\x98\x80"},
      {"\x9b" "31m", "\\x9b31m"},                  // a lone C1 byte
      {"\xc2\x9b" "31m", "\\xc2\\x9b31m"},         // C1 control as UTF-8
      {"\xba" "a", "\\xbaa"},                      // code-page byte, not UTF-8
      {"\xc3", "\\xc3"},                           // cut short
      {"\xc0\xaf", "\\xc0\\xaf"},                  // overlong
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},         // surrogate
      {"\\x1b", "\\x1b"},                          // already printable: unchanged
  };
  for (const auto& c : cases) {
    EXPECT_EQ(printableText(c.text), c.printable) << c.printable;
  }
}

}  // namespace
}  // namespace qtv
