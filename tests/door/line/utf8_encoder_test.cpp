/*
 * Checks the encoder that turns code page 437 text into UTF-8 and leaves escape sequences as they
 * are. Encode appends to the output and remembers between calls how far into a sequence it is, so
 * one byte can have two meanings: 01h is a smiley in plain text but passes unchanged after an open
 * "ESC [". The tests go from single bytes to whole strings cut in many ways, then to one sequence
 * spread over several writes.
 */
#include "door/line/utf8_encoder.h"

#include <gtest/gtest.h>

#include <string>

#include "shared/cp437.h"
#include "tests/support/chunkings.h"

namespace door_test {
namespace {

using door::Utf8Encoder;
using namespace std::string_literals;

// Each text gets a new encoder, so an ESC at the end of one cannot affect the next.
std::string Encoded(std::string_view text) {
  Utf8Encoder encoder;
  std::string out;
  encoder.Encode(text, out);
  return out;
}

TEST(Utf8EncoderTest, EveryByteOfTextIsItsGlyphButTheControlsTheDoorMeans) {
  // The s suffix keeps the leading NUL; without it the string would be empty and no control would
  // be found in it.
  const std::string controls = "\0\a\b\t\n\f\r\x1b"s;
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const char c = static_cast<char>(byte);
    if (controls.find(c) != std::string::npos) {
      EXPECT_EQ(Encoded(std::string(1, c)), std::string(1, c));
    } else {
      EXPECT_EQ(Encoded(std::string(1, c)), shared::Cp437ToUtf8(static_cast<uint8_t>(byte)));
    }
  }
}

struct EncodeCase {
  const char* what;
  std::string text;
  std::string utf8;
};

// Every case is also written byte by byte and in two writes cut at every place: a sequence split
// between writes must come out the same.
TEST(Utf8EncoderTest, EscapeSequencesPassAsTheyAreAndTheTextAroundThemIsEncoded) {
  // The final byte decides where text resumes. After an intermediate such as "(", a "[" is itself
  // the final and opens nothing, so the 01h behind it is a glyph.
  const EncodeCase cases[] = {
      {"plain text", "Hello, world", "Hello, world"},
      {"a box", "\xC9\xCD\xBB\r\n\xBA \xBA", "╔═╗\r\n║ ║"},
      {"letters, blocks, the no-break space", "\x82\x84\xE1\xDB\xB0\xFF", "éäß█░\u00A0"},
      {"pictures of the control range", "\x01\x02\x03\x1A\x1F\x7F", "☺☻♥→▼⌂"},
      {"the controls the door means", "a\r\n\b\a\tb\f\0c"s, "a\r\n\b\a\tb\f\0c"s},
      {"colours", "\x1b[1;33m\xDB\x1b[0;36;40m\xB3", "\x1b[1;33m█\x1b[0;36;40m│"},
      {"clear and home", "\x1b[2J\x1b[H\x01", "\x1b[2J\x1b[H☺"},
      {"a cursor position answer", "\x1b[24;80R", "\x1b[24;80R"},
      {"private parameters", "\x1b[?25l\x1b[=7h", "\x1b[?25l\x1b[=7h"},
      {"save and restore with ESC 7 and 8",
       "\x1b"
       "7\x01\x1b"
       "8\x01",
       "\x1b"
       "7☺\x1b"
       "8☺"},
      {"a character set choice", "\x1b(B\xC4", "\x1b(B─"},
      {"two intermediates, then a final", "\x1b (A\x01", "\x1b (A☺"},
      {"\"[\" after an intermediate ends the sequence", "\x1b ([\x01", "\x1b ([☺"},
      {"ESC then a control: the sequence is over", "\x1b\x01\x1b\r", "\x1b☺\x1b\r"},
      {"ESC then a high byte", "\x1b\xC9", "\x1b╔"},
      {"ESC ESC starts again", "\x1b\x1b[1m\x01", "\x1b\x1b[1m☺"},
      {"ESC inside a control sequence starts a new one", "\x1b[12\x1b[0m\x01", "\x1b[12\x1b[0m☺"},
      {"controls inside a control sequence are its own", "\x1b[1\x01\x7F;2m\x01",
       "\x1b[1\x01\x7F;2m☺"},
      {"a high byte inside a control sequence is a glyph", "\x1b[1\xC4m\x01", "\x1b[1─m☺"},
      {"\"[\" as the final of a control sequence", "\x1b[[\x01", "\x1b[[☺"},
      {"a control sequence left open", "\x1b[1;3", "\x1b[1;3"},
  };
  for (const EncodeCase& c : cases) {
    SCOPED_TRACE(c.what);
    // An empty result means that no way of cutting the text gave a different output.
    EXPECT_EQ(ChunkingsNotGiving<Utf8Encoder>(c.text, c.utf8,
                                              [](auto& filter, std::string_view chunk,
                                                 std::string& out) { filter.Encode(chunk, out); }),
              "");
  }
}

TEST(Utf8EncoderTest, TheStageCarriesOverFromOneWriteToTheNext) {
  Utf8Encoder encoder;
  std::string out;
  encoder.Encode("\x01\x1b[1;", out);
  encoder.Encode("3", out);
  encoder.Encode("\x01", out);  // inside the sequence still
  // The "m" closes the sequence, so the 01h after it in the same write is text again.
  encoder.Encode("m\x01", out);
  EXPECT_EQ(out, "☺\x1b[1;3\x01m☺");
}

}  // namespace
}  // namespace door_test
