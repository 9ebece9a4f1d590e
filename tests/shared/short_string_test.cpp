/*
 * Pins down the memory layout of the length-prefixed string and how assigning and reading treat
 * its capacity.
 */
#include "shared/short_string.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace shared {
namespace {

TEST(ShortStringTest, OccupiesTheLengthByteAndNCharacters) {
  // Records are read and written as they lie in memory.
  EXPECT_EQ(sizeof(ShortString<150>), 151u);
  EXPECT_EQ(sizeof(ShortString<1>), 2u);
  // With alignment 1 a record can hold the string at an odd offset without padding.
  EXPECT_EQ(alignof(ShortString<30>), 1u);
}

// The second Assign overwrites only two characters, so cdefgh from the first one stays in memory.
TEST(ShortStringTest, AssignKeepsTheBytesBehindTheLength) {
  ShortString<8> text;
  text.Assign("abcdefgh");
  text.Assign("XY");
  EXPECT_EQ(text.length, 2);
  EXPECT_EQ(text.Text(), "XY");
  EXPECT_EQ(std::string(text.chars.data(), 8), "XYcdefgh");
}

TEST(ShortStringTest, AssignCutsAtTheCapacity) {
  ShortString<4> text;
  text.Assign("abcdefgh");
  EXPECT_EQ(text.length, 4);
  EXPECT_EQ(text.View(), "abcd");
}

// A length of 200 must not make the view run past the three characters.
TEST(ShortStringTest, DamagedLengthByteReadsAsTheCapacity) {
  ShortString<3> text;
  std::memcpy(text.chars.data(), "xyz", 3);
  text.length = 200;
  EXPECT_EQ(text.View(), "xyz");
}

}  // namespace
}  // namespace shared
