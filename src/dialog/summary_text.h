#pragma once
// The dialog's summary of the analysis, in both languages.
#include <string>
#include <string_view>

namespace qtv {

// Heading, CR, " Time Step DT = ", DT text, " up to time TT = ", TT text, CR, " (", steps
// text, " steps)".
std::string summaryText(bool romanian, std::string_view dtText, std::string_view ttText,
                        std::string_view stepsText);

}  // namespace qtv
