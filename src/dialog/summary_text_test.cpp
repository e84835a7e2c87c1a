/*
 * Checks both languages of the summary, that lines are split by a lone '\r', and that a number
 * text keeps its own blanks, as " 9" shows.
 */
#include "dialog/summary_text.h"

#include <gtest/gtest.h>

namespace qtv {
namespace {

TEST(SummaryText, UsesSingleCarriageReturns) {
  EXPECT_EQ(summaryText(false, "0.01", "10.", "1000"),
            " Motion History is calculated with:\r Time Step DT = 0.01 up to time TT = 10.\r (1000 steps)");
  EXPECT_EQ(summaryText(true, "5.E-04", "1.", " 9"),
            " Istoria miscarii este calculata cu:\r Pasul de timp DT = 5.E-04 pana la timpul TT = 1.\r ( 9 pasi)");
}

}  // namespace
}  // namespace qtv
