/*
 * Checks that only the first character, r or R, selects Romanian texts.
 */
#include "text/language.h"

#include <gtest/gtest.h>

namespace qtv {
namespace {

TEST(Language, FlagIsTheFirstCharacterROrCapitalR) {
  EXPECT_TRUE(romanianFlag("ro                  "));
  EXPECT_TRUE(romanianFlag("R"));
  // A leading blank is not skipped, so " r" means English.
  EXPECT_FALSE(romanianFlag(" r"));
  EXPECT_FALSE(romanianFlag("e"));
  EXPECT_FALSE(romanianFlag("                    "));
  EXPECT_FALSE(romanianFlag(""));
}

}  // namespace
}  // namespace qtv
