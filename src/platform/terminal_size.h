#pragma once

#include <cstddef>

namespace qtv {

// The characters of a terminal's row (longer lines wrap onto the next row) and its rows; 0
// where the terminal does not tell.
struct TerminalSize {
  std::size_t columns = 0;
  std::size_t rows = 0;
};

}  // namespace qtv
