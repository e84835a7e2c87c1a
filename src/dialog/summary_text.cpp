/*
 * Builds the dialog's three-line summary, with lines split by single carriage returns; the
 * romanian flag picks each fixed phrase, and the DT, TT and steps texts are inserted unchanged.
 */
#include "dialog/summary_text.h"

namespace qtv {

std::string summaryText(bool romanian, std::string_view dtText, std::string_view ttText,
                        std::string_view stepsText) {
  std::string text = romanian ? " Istoria miscarii este calculata cu:" : " Motion History is calculated with:";
  text += '\r';
  text += romanian ? " Pasul de timp DT = " : " Time Step DT = ";
  text += dtText;
  text += romanian ? " pana la timpul TT = " : " up to time TT = ";
  text += ttText;
  text += '\r';
  text += " (";
  text += stepsText;
  text += romanian ? " pasi)" : " steps)";
  return text;
}

}  // namespace qtv
