#include "shared/utf8_decoder.h"

#include <gtest/gtest.h>

#include <string>

#include "shared/cp437.h"
#include "tests/support/chunkings.h"

namespace shared {
namespace {

using door_test::ChunkingsNotGiving;

using shared::Utf8Decoder;
using namespace std::string_literals;

std::string Decoded(std::string_view bytes) {
  Utf8Decoder decoder;
  std::string out;
  decoder.Decode(bytes, out);
  return out;
}

// Every PC glyph comes back as its byte, apart from the pictures of the control range, which must
// not turn into control bytes.
TEST(Utf8DecoderTest, EveryGlyphComesBackAsItsByte) {
  for (int byte = 1; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const std::string glyph(shared::Cp437ToUtf8(static_cast<uint8_t>(byte)));
    const bool picture = byte < 0x20 || byte == 0x7F;
    EXPECT_EQ(Decoded(glyph), picture ? "?" : std::string(1, static_cast<char>(byte)));
  }
}

TEST(Utf8DecoderTest, AsciiAndItsControlBytesStayAsTheyAre) {
  std::string ascii;
  for (int byte = 0; byte < 0x80; ++byte) ascii += static_cast<char>(byte);
  EXPECT_EQ(Decoded(ascii), ascii);
}

struct DecodeCase {
  const char* what;
  std::string bytes;
  std::string cp437;
};

// Every case is also read byte by byte and in two reads cut at every place: a character split
// between reads must come out the same.
TEST(Utf8DecoderTest, CharactersBecomePcBytesAndWhatIsNotUtf8BecomesAQuestionMark) {
  const DecodeCase cases[] = {
      {"letters", "Zoë Ærø", "Zo\x89 \x92r?"},
      {"a box line", "╔═╗", "\xC9\xCD\xBB"},
      {"the no-break space", "a\u00A0b",
       "a\xFF"
       "b"},
      {"keys between characters", "é\r\x1b[Aé\x7f", "\x82\r\x1b[A\x82\x7f"},
      {"a character the PC lacks", "€5", "?5"},
      {"four bytes the PC lacks", "a😀b", "a?b"},
      {"a picture of the control range", "☺♥\u2302", "???"},
      {"a continuation byte alone", "a\x80z", "a?z"},
      {"continuation bytes alone", "\x80\xBF\xA0", "???"},
      {"bytes that are never UTF-8", "\xC0\xC1\xF5\xFF", "????"},
      {"an overlong NUL", "\xC0\x80", "??"},
      {"an overlong slash in three bytes", "\xE0\x80\xAF", "???"},
      {"an overlong in four bytes", "\xF0\x80\x80\xAF", "????"},
      {"a surrogate", "\xED\xA0\x80z", "???z"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "????"},
      {"the last character of all", "\xF4\x8F\xBF\xBF", "?"},
      {"a character cut short by ASCII", "\xC3z", "?z"},
      {"a three-byte character cut short", "\xE2\x95z", "?z"},
      {"a character cut short by another", "\xE2\xC3\xA9", "?\x82"},
      {"a character cut short by a control", "\xE2\x95\r", "?\r"},
      {"a NUL inside a character", "\xC3\0"s, "?\0"s},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ChunkingsNotGiving<Utf8Decoder>(c.bytes, c.cp437,
                                              [](auto& filter, std::string_view chunk,
                                                 std::string& out) { filter.Decode(chunk, out); }),
              "");
  }
}

TEST(Utf8DecoderTest, AnUnfinishedCharacterWaitsForTheNextRead) {
  Utf8Decoder decoder;
  std::string out;
  decoder.Decode("a\xE2", out);
  EXPECT_EQ(out, "a");
  decoder.Decode("\x95", out);
  EXPECT_EQ(out, "a");
  decoder.Decode("\x94", out);
  EXPECT_EQ(out, "a\xC9");
}

// The keyboard's reader drops what it refuses: a key the PC has no byte for is no key, and an
// ill-formed sequence (an overlong é among them) is none either. The count tells a text's reader
// that something was refused.
TEST(Utf8DecoderTest, WhatIsRefusedIsTheReadersChoiceAndCounted) {
  struct Case {
    const char* what;
    std::string bytes;
    Utf8Refusals refusals;
    std::string cp437;
    size_t refused;
  };
  const Utf8Refusals lacking_only{'#', std::nullopt};
  const Case cases[] = {
      {"José typed", "José", kRefusedDropped, "Jos\x82", 0},
      {"an overlong é, three ill-formed parts", "Jos\xE0\x83\xA9", kRefusedDropped, "Jos", 3},
      {"a character the PC lacks", "5€", kRefusedDropped, "5", 1},
      {"a picture of the control range", "a☺b", kRefusedDropped, "ab", 1},
      {"a lead byte alone", "\xC3z", kRefusedDropped, "z", 1},
      {"each part counted", "\x80€\xC0\x80", kRefusedAsQuestionMarks, "????", 4},
      {"only the lacking marked", "€\x80", lacking_only, "#", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Utf8Decoder decoder(c.refusals);
    std::string out;
    decoder.Decode(c.bytes, out);
    EXPECT_EQ(out, c.cp437);
    EXPECT_EQ(decoder.Refused(), c.refused);
  }
}

TEST(Utf8DecoderTest, AnUnfinishedCharacterAtTheEndIsIllFormed) {
  Utf8Decoder decoder;
  std::string out;
  decoder.Decode("a\xE2\x95", out);
  EXPECT_TRUE(decoder.Pending());
  decoder.Finish(out);
  EXPECT_FALSE(decoder.Pending());
  EXPECT_EQ(out, "a?");
  decoder.Finish(out);  // nothing held: nothing more
  EXPECT_EQ(out, "a?");
}

}  // namespace
}  // namespace shared
