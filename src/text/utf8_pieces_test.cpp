#include "text/utf8_pieces.h"

#include <gtest/gtest.h>

#include <string>

namespace qtv {
namespace {

TEST(WholeCharactersLength, HoldsBackOnlyACharacterCutAtTheEnd) {
  const struct {
    std::string_view text;
    std::size_t whole;
  } cases[] = {
      {"", 0},
      {"Analiz\xc4\x83", 8},                   // ends on a whole two-byte character
      {"Analiz\xc4", 6},                       // its lead alone
      {"\xe2\x82\xac", 3},                     // a whole three-byte character
      {"x\xe2\x82", 1},                        // lead and one of two continuations
      {"x\xe2", 1},
      {"\xf0\x9f\x98\x80", 4},                 // a whole four-byte character
      {"\xf0\x9f\x98", 0},                     // lead and two of three continuations
      {"a\x80", 2},                            // a stray continuation: no character to wait for
      {"a\x80\x80\x80\x80", 5},
      {"\xc0", 1},                             // never a lead (overlong form)
      {"\xff", 1},
      {"\xc4\x83\xc8", 2},                     // cut after a whole character
      {"s\n\xc8", 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(wholeCharactersLength(c.text), c.whole) << testing::PrintToString(std::string(c.text));
  }
}

// A text cut at every byte and passed on as the pieces come, holding back what the function
// says: what leaves is the text itself, and every piece that leaves is whole characters.
TEST(WholeCharactersLength, PiecesCutAnywhereLeaveAsTheWholeText) {
  const std::string text = "Analiz\xc4\x83 seismic\xc4\x83: \xc8\x99\xc8\x9b\xc3\xae \xe2\x82\xac \xf0\x9f\x98\x80.";
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    std::string held, passed;
    for (const std::string_view piece : {std::string_view(text).substr(0, cut), std::string_view(text).substr(cut)}) {
      held += piece;
      const std::size_t whole = wholeCharactersLength(held);
      const std::string out = held.substr(0, whole);
      EXPECT_EQ(wholeCharactersLength(out), out.size()) << "cut at " << cut;
      passed += out;
      held.erase(0, whole);
    }
    EXPECT_EQ(passed, text) << "cut at " << cut;
    EXPECT_EQ(held, "") << "cut at " << cut;
  }
}

}  // namespace
}  // namespace qtv
