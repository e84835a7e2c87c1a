#pragma once
// A selection of list items typed as text ("2,5,10-20"): a front end offers a box for the
// text, and the program, which knows what its items show, reads it.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qtv {

// The 1-based positions to select, ascending, or, when the text cannot be read, the error to
// show (positions then empty).
struct TypedSelection {
  std::vector<std::int32_t> positions;
  std::string error;
};

struct SelectionByText {
  std::string title;  // "Select nodes"
  std::string hint;   // an example of the text, shown beside the box
  std::function<TypedSelection(std::string_view text, const std::vector<std::string>& items)> read;
};

}  // namespace qtv
