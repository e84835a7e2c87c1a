#pragma once
// Text from a file or a path made safe to print in one line on a terminal.
#include <string>
#include <string_view>

namespace qtv {

// `text` with every byte a terminal would act on written as \xHH (two lower-case hex digits):
// the control characters 0x00-0x1f and 0x7f, the C1 controls U+0080-U+009F, and every byte
// that is not part of a well-formed UTF-8 character (a single byte 0x9b starts a control
// sequence on some terminals). Everything else is kept, so plain text and UTF-8 names read
// as they are; the result never holds a line end.
std::string printableText(std::string_view text);

}  // namespace qtv
