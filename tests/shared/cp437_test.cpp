/*
 * Checks the code page 437 table against known glyphs, that no two glyphs are alike, and the UTF-8
 * encoder behind them.
 */
#include "shared/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace shared {
namespace {

TEST(Cp437, GlyphsOfTheControlRangeAndTheUpperHalf) {
  struct Case {
    uint8_t byte;
    char32_t code_point;
  } cases[] = {
      {0x00, U' '},   {0x01, 0x263A}, {0x07, 0x2022}, {0x0A, 0x25D9}, {0x0D, 0x266A},
      {0x1B, 0x2190}, {0x1F, 0x25BC}, {0x20, U' '},   {0x41, U'A'},   {0x7E, U'~'},
      {0x7F, 0x2302}, {0x80, 0x00C7}, {0x9E, 0x20A7}, {0xA9, 0x2310}, {0xB0, 0x2591},
      {0xB3, 0x2502}, {0xC4, 0x2500}, {0xC9, 0x2554}, {0xDB, 0x2588}, {0xDF, 0x2580},
      {0xE1, 0x00DF}, {0xE6, 0x00B5}, {0xF9, 0x2219}, {0xFA, 0x00B7}, {0xFE, 0x25A0},
      {0xFF, 0x00A0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(uint32_t(Cp437ToUnicode(c.byte)), uint32_t(c.code_point)) << std::hex << int(c.byte);
  }
}

TEST(Cp437, EveryByteHasItsOwnPrintableGlyph) {
  std::set<char32_t> seen;
  // Byte 0 is left out because it maps to a space, as 20h does, and would count as a repeat.
  for (int byte = 1; byte < 256; ++byte) {
    char32_t c = Cp437ToUnicode(static_cast<uint8_t>(byte));
    EXPECT_FALSE(c < 0x20 || (c >= 0x7F && c < 0xA0)) << "byte " << byte << " is a control";
    EXPECT_TRUE(seen.insert(c).second) << "byte " << byte << " repeats a glyph";
    std::string utf8;
    AppendUtf8(c, utf8);
    EXPECT_EQ(Cp437ToUtf8(static_cast<uint8_t>(byte)), utf8) << "byte " << byte;
  }
}

// The cases sit where the length changes: 7Fh takes one byte, 80h two, 800h three and 10000h four.
// 2554h splits into the bits 0010, 010101 and 010100, giving E2 95 94. The surrogate D800h and
// 110000h, beyond the last code point, both become U+FFFD, which is EF BF BD.
TEST(Cp437, Utf8EncodesEveryLengthAndReplacesWhatIsNoCharacter) {
  struct Case {
    char32_t code_point;
    std::string utf8;
  } cases[] = {
      {0x41, "A"},
      {0x7F, "\x7f"},
      {0x80, "\xc2\x80"},
      {0x7FF, "\xdf\xbf"},
      {0x800, "\xe0\xa0\x80"},
      {0x2554, "\xe2\x95\x94"},
      {0xFFFF, "\xef\xbf\xbf"},
      {0x10000, "\xf0\x90\x80\x80"},
      {0x10FFFF, "\xf4\x8f\xbf\xbf"},
      {0x110000, "\xef\xbf\xbd"},
      {0xD800, "\xef\xbf\xbd"},
  };
  for (const Case& c : cases) {
    // The leading x shows that AppendUtf8 adds to the text and does not replace it.
    std::string out = "x";
    AppendUtf8(c.code_point, out);
    EXPECT_EQ(out, "x" + c.utf8) << std::hex << uint32_t(c.code_point);
  }
}

}  // namespace
}  // namespace shared
