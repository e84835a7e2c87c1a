#pragma once
// The language of a run's console and dialog texts.
#include <string_view>

namespace qtv {

// True when the first character of the description's languageText is 'r' or 'R': Romanian
// texts for the whole run, English otherwise.
constexpr bool romanianFlag(std::string_view languageText) {
  return !languageText.empty() && (languageText.front() == 'r' || languageText.front() == 'R');
}

}  // namespace qtv
