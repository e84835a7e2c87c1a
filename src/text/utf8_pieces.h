#pragma once
// UTF-8 text that arrives in pieces cut anywhere (a stream's writes), to be passed on in whole
// characters: a character cut between two pieces is held back until its rest comes.
#include <cstddef>
#include <string_view>

namespace qtv {

// The length of `text` without the UTF-8 character cut short at its end: a lead byte followed
// by fewer continuation bytes than it announces, which the next piece may complete. Bytes that
// no continuation can make a character are left in, for the reader to show as it shows them.
std::size_t wholeCharactersLength(std::string_view text);

}  // namespace qtv
