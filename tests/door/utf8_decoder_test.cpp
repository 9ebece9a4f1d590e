/*
 * Checks the way from a caller's UTF-8 to the single CP437 bytes the door works with. Known glyphs
 * become their byte, ASCII passes unchanged, and characters without a byte or malformed input
 * become question marks. A decoder holds the start of an unfinished character until a later call
 * completes or breaks it, so the cases are run in several chunkings.
 */
#include "door/line/utf8_decoder.h"

#include <gtest/gtest.h>

#include <string>

#include "door/line/utf8_encoder.h"
#include "platform/cp437.h"
#include "tests/door/chunkings.h"

namespace door_test {
namespace {

using door::Utf8Decoder;
using namespace std::string_literals;

// Uses a new decoder each time, so nothing held from one input reaches the next. An unfinished
// character at the end is not reported.
std::string Decoded(std::string_view bytes) {
  Utf8Decoder decoder;
  std::string out;
  decoder.Decode(bytes, out);
  return out;
}

// What the door sends as UTF-8 comes back as the byte it was, apart from the pictures of the
// control range, which must not turn into control bytes.
TEST(Utf8DecoderTest, EveryGlyphTheDoorSendsComesBackAsItsByte) {
  for (int byte = 1; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const std::string glyph(platform::Cp437ToUtf8(static_cast<uint8_t>(byte)));
    // The glyph for byte 0Dh, for instance, is a musical note; turned back into 0Dh it would act
    // as an Enter the caller never pressed.
    const bool picture = byte < 0x20 || byte == 0x7F;
    EXPECT_EQ(Decoded(glyph), picture ? "?" : std::string(1, static_cast<char>(byte)));
    // From 80h up the door's own encoder must also give a glyph that decodes to the same byte.
    // Lower bytes include controls the encoder passes unchanged.
    if (byte >= 0x80) {
      door::Utf8Encoder encoder;
      std::string sent;
      encoder.Encode(std::string(1, static_cast<char>(byte)), sent);
      EXPECT_EQ(Decoded(sent), std::string(1, static_cast<char>(byte)));
    }
  }
}

// Control bytes arriving as themselves are kept, including 00h and 7Fh; only their pictures are
// replaced.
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
  // A well-formed character the PC lacks gives one mark whatever its length. A valid beginning cut
  // short also gives one: E2 95 before z becomes "?z". Bytes that cannot start or continue a
  // character count singly, so E0 80 AF gives three, because 80 may not follow E0.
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
    // An empty result means that no way of cutting the input gave anything but the expected text.
    EXPECT_EQ(ChunkingsNotGiving<Utf8Decoder>(c.bytes, c.cp437,
                                              [](auto& filter, std::string_view chunk,
                                                 std::string& out) { filter.Decode(chunk, out); }),
              "");
  }
}

TEST(Utf8DecoderTest, AnUnfinishedCharacterWaitsForTheNextRead) {
  Utf8Decoder decoder;
  std::string out;
  // E2 95 94 is one box corner, CP437 byte C9h. The first two bytes produce nothing, not even a
  // question mark, until the third arrives.
  decoder.Decode("a\xE2", out);
  EXPECT_EQ(out, "a");
  decoder.Decode("\x95", out);
  EXPECT_EQ(out, "a");
  decoder.Decode("\x94", out);
  EXPECT_EQ(out, "a\xC9");
}

}  // namespace
}  // namespace door_test
