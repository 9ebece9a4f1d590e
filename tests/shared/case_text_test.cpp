#include "shared/case_text.h"

#include <gtest/gtest.h>

#include <string>

namespace shared {
namespace {

TEST(CaseTextTest, OnlyAsciiLettersChangeCase) {
  for (int value = 0; value < 256; ++value) {
    char c = static_cast<char>(value);
    char upper = (value >= 'a' && value <= 'z') ? static_cast<char>(value - 32) : c;
    char lower = (value >= 'A' && value <= 'Z') ? static_cast<char>(value + 32) : c;
    EXPECT_EQ(UpperChar(c), upper) << value;
    EXPECT_EQ(LowerChar(c), lower) << value;
  }
}

TEST(CaseTextTest, TextsKeepCodePage437Letters) {
  // 0x82 and 0x90 are e and E with acute accent in code page 437: they stay as they are.
  const std::string mixed = "Hello, W\x82rld \x90! [@`{~]";
  EXPECT_EQ(UpperText(mixed), "HELLO, W\x82RLD \x90! [@`{~]");
  EXPECT_EQ(LowerText(mixed), "hello, w\x82rld \x90! [@`{~]");
  EXPECT_EQ(UpperText(""), "");
}

TEST(CaseTextTest, SameTextIgnoringCase) {
  EXPECT_TRUE(SameTextIgnoringCase("APPS.TXT", "apps.txt"));
  EXPECT_TRUE(SameTextIgnoringCase("", ""));
  EXPECT_FALSE(SameTextIgnoringCase("apps.txt", "apps.txt "));
  EXPECT_FALSE(SameTextIgnoringCase("apps.txt", "apps.txy"));
  EXPECT_FALSE(SameTextIgnoringCase("\x82", "\x90"));  // accented letters are not case pairs here
  EXPECT_FALSE(SameTextIgnoringCase("@", "`"));  // 40h and 60h differ by 32 but are no letters
}

}  // namespace
}  // namespace shared
