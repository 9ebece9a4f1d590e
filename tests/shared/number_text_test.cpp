/*
 * Checks integers turned into decimal text at zero and at the ends of the 16-bit and 32-bit
 * ranges.
 */
#include "shared/number_text.h"

#include <gtest/gtest.h>

namespace shared {
namespace {

TEST(NumberTextTest, DecimalWithoutPaddingAndMinusWhenNegative) {
  EXPECT_EQ(IntToText(0), "0");
  EXPECT_EQ(IntToText(7), "7");
  EXPECT_EQ(IntToText(-1), "-1");
  EXPECT_EQ(IntToText(32767), "32767");
  EXPECT_EQ(IntToText(-32768), "-32768");
  EXPECT_EQ(WordToText(0), "0");
  EXPECT_EQ(WordToText(65535), "65535");
  EXPECT_EQ(LongToText(INT32_MAX), "2147483647");
  // The magnitude 2147483648 does not fit in int32_t, so plain negation would overflow.
  EXPECT_EQ(LongToText(INT32_MIN), "-2147483648");
}

}  // namespace
}  // namespace shared
