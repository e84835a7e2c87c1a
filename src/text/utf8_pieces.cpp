#include "text/utf8_pieces.h"

namespace qtv {

namespace {

// The bytes a character that starts with `lead` has; 0 for a byte that starts none.
std::size_t announcedLength(unsigned char lead) {
  if (lead >= 0xc2 && lead <= 0xdf) return 2;
  if (lead >= 0xe0 && lead <= 0xef) return 3;
  if (lead >= 0xf0 && lead <= 0xf4) return 4;
  return 0;
}

bool isContinuation(unsigned char byte) { return (byte & 0xc0) == 0x80; }

}  // namespace

std::size_t wholeCharactersLength(std::string_view text) {
  // A cut character has at most three of its bytes here: its lead and up to two continuations.
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const auto byte = static_cast<unsigned char>(text[text.size() - back]);
    if (isContinuation(byte)) continue;
    return announcedLength(byte) > back ? text.size() - back : text.size();
  }
  return text.size();
}

}  // namespace qtv
