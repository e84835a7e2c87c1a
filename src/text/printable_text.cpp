/*
 * Escapes, as \xHH, every byte a terminal would act on, and keeps printable ASCII and every
 * well-formed UTF-8 character outside the C1 range. printableText walks the text one character at
 * a time: bytes below 0x80 are decided on their own, and any higher byte asks
 * printableCharacterLength whether a whole valid character starts there.
 */
#include "text/printable_text.h"

#include <cstdint>

namespace qtv {

namespace {

void appendEscaped(std::string& out, unsigned char byte) {
  constexpr char kDigits[] = "0123456789abcdef";
  out += "\\x";
  // High nibble first: 0x9b gives "\x9b".
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0xf];
}

// The length of the well-formed UTF-8 character at the start of `text` that is no C1 control;
// 0 when there is none.
std::size_t printableCharacterLength(std::string_view text) {
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  std::uint32_t code = 0, minimum = 0;
  // 0xc0 and 0xc1 are left out because they can only start an overlong two-byte form; `minimum`
  // rejects overlong three- and four-byte forms and, for two bytes, the C1 range as well.
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2, code = lead & 0x1fu, minimum = 0xa0;  // U+0080-U+009F are the C1 controls
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3, code = lead & 0x0fu, minimum = 0x800;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4, code = lead & 0x07u, minimum = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xc0) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3fu);
  }
  const bool surrogate = code >= 0xd800 && code <= 0xdfff;
  return code >= minimum && code <= 0x10ffff && !surrogate ? length : 0;
}

}  // namespace

std::string printableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const auto byte = static_cast<unsigned char>(text.front());
    std::size_t length = 1;
    if (byte < 0x20 || byte == 0x7f) {
      appendEscaped(out, byte);
    } else if (byte < 0x80) {
      out += text.front();
    } else if ((length = printableCharacterLength(text)) > 0) {
      out.append(text.substr(0, length));
    } else {
      // The failed call on the branch above set length to 0; without this reset remove_prefix(0)
      // would never advance and the loop would not end.
      length = 1;
      appendEscaped(out, byte);
    }
    text.remove_prefix(length);
  }
  return out;
}

}  // namespace qtv
