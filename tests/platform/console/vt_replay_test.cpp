// The test terminal that renderer and end-to-end tests compare against has to behave like a real
// one where it matters: wrapping, scrolling, clamped moves, erasing and colours.
#include "tests/support/vt_replay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_support {
namespace {

// Every case starts on a fresh 10x3 terminal. The expected text holds each row followed by a
// newline, with trailing blanks dropped, so a row erased from column 4 reads "012". Cursor
// positions count from 1, and a full row leaves the cursor at column 10 until another glyph
// arrives.
TEST(VtReplay, TextMovesAndErasesLikeATerminal) {
  struct Case {
    const char* name;
    // Each string goes to its own Feed call, which lets a case cut an escape sequence or a UTF-8
    // character at a call boundary and expect the parser to carry the unfinished part over.
    std::vector<std::string> feeds;
    std::string text;  // a 10x3 terminal afterwards
    int column, row;
  } cases[] = {
      {"lines", {"ab\r\ncd"}, "ab\ncd\n\n", 3, 2},
      {"the last column waits to wrap", {"0123456789"}, "0123456789\n\n\n", 10, 1},
      {"and wraps with the next glyph", {"0123456789X"}, "0123456789\nX\n\n", 2, 2},
      {"CR LF after a full row adds no blank line", {"0123456789\r\nX"}, "0123456789\nX\n\n", 2, 2},
      {"LF keeps the column", {"ab\ncd"}, "ab\n  cd\n\n", 5, 2},
      {"scrolls at the bottom", {"a\r\nb\r\nc\r\nd"}, "b\nc\nd\n", 2, 3},
      {"CUP row first", {"\x1b[2;5HX"}, "\n    X\n\n", 6, 2},
      {"CUP clamps", {"\x1b[99;99HY"}, "\n\n         Y\n", 10, 3},
      {"CUP without parameters homes", {"ab\x1b[HX"}, "Xb\n\n\n", 2, 1},
      {"relative moves", {"\x1b[3;4H\x1b[2A\x1b[3C\x1b[D\x1b[BZ"}, "\n     Z\n\n", 7, 2},
      {"BS and HT", {"abc\b\bX\tY"}, "aXc     Y\n\n\n", 10, 1},
      {"EL from the cursor", {"0123456789\x1b[1;4H\x1b[K"}, "012\n\n\n", 4, 1},
      {"EL to the cursor", {"0123456789\x1b[1;4H\x1b[1K"}, "    456789\n\n\n", 4, 1},
      {"ED 2 keeps the cursor", {"abc\r\ndef\x1b[2J"}, "\n\n\n", 4, 2},
      {"ED below", {"abc\r\ndef\r\nghi\x1b[2;2H\x1b[J"}, "abc\nd\n\n", 2, 2},
      {"save and restore", {"\x1b[2;3H\x1b[s\x1b[3;9H\x1b[uQ"}, "\n  Q\n\n", 4, 2},
      {"UTF-8 split between feeds",
       {"\xe2\x95", "\x94\xe2", "\x95\x90"},
       "\xe2\x95\x94\xe2\x95\x90\n\n\n",
       3,
       1},
      {"a cut UTF-8 character", {"\xe2\x95\x41"}, "\xef\xbf\xbd\x41\n\n\n", 3, 1},
      {"a sequence split between feeds", {"\x1b", "[2", ";3HX"}, "\n  X\n\n", 4, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VtReplay terminal(10, 3);
    // For "relative moves" the cursor goes to row 3, column 4, then up to row 1, right to column
    // 7, left to 6 and down to row 2. Z lands behind five blanks and the cursor ends at 7, 2.
    for (const std::string& feed : c.feeds) terminal.Feed(feed);
    EXPECT_EQ(terminal.Text(), c.text);
    EXPECT_EQ(terminal.CursorColumn(), c.column);
    EXPECT_EQ(terminal.CursorRow(), c.row);
    EXPECT_EQ(terminal.Unhandled(), 0);
  }
}

// The background sits in the high half of the attribute and the foreground in the low half. SGR
// numbers red 1 and blue 4, the PC the other way round: bold blue on blinking red is 1+8 below and
// 4+8 above, 0xC9.
TEST(VtReplay, ColoursReadAsPcAttributes) {
  struct Case {
    std::string sgr;
    uint8_t attribute;
  } cases[] = {
      {"", 0x07},
      {"\x1b[0;30;40m", 0x00},
      {"\x1b[93;44m", 0x1E},
      {"\x1b[0;1;34;41;5m", 0xC9},
      {"\x1b[36;45m\x1b[m", 0x07},
      {"\x1b[91;42m\x1b[39m", 0x27},
      {"\x1b[31;5m\x1b[25;49m", 0x04},
      {"\x1b[7m", 0x70},
  };
  for (const Case& c : cases) {
    VtReplay terminal(10, 3);
    // The X gives the pen a cell to be read from, so the case without any sequence shows the
    // colours a new terminal starts with.
    terminal.Feed(c.sgr + "X");
    EXPECT_EQ(VtReplay::DosAttribute(terminal.At(1, 1).pen), c.attribute) << c.sgr.substr(1);
    EXPECT_EQ(terminal.Unhandled(), 0);
  }
}

TEST(VtReplay, CountsBellsCursorVisibilityAndWhatItDoesNotKnow) {
  VtReplay terminal(10, 3);
  terminal.Feed("\a\x1b[?25l\a");
  EXPECT_EQ(terminal.Bells(), 2);
  EXPECT_FALSE(terminal.CursorVisible());
  terminal.Feed("\x1b[?7h\x1b[?25h");
  EXPECT_TRUE(terminal.CursorVisible());
  EXPECT_EQ(terminal.Unhandled(), 0);
  // Five things are unknown here: a control byte, a status request, an extended colour, a cursor
  // shape and a two-byte escape. Each counts once and none draws anything, so the A still lands in
  // the first cell.
  terminal.Feed("\x01\x1b[5n\x1b[38;5;10mA\x1b[2 q\x1bZ");
  EXPECT_EQ(terminal.Unhandled(), 5);
  EXPECT_EQ(terminal.At(1, 1).glyph, U'A');
}

// What the shell showed comes back, with its cursor and colours, when the alternate screen is left;
// what was drawn there is gone.
TEST(VtReplay, TheAlternateScreenIsASecondScreenThatLeavingDiscards) {
  VtReplay terminal(10, 3);
  terminal.Feed("$ run\r\n\x1b[32m$ ");
  terminal.Feed("\x1b[?1049h");
  EXPECT_TRUE(terminal.OnAlternateScreen());
  EXPECT_EQ(terminal.Text(), "\n\n\n");
  // The colours are reset and the cursor moved here, so the green x further down can only come
  // from what was saved on entering.
  terminal.Feed("\x1b[0m\x1b[2;1Hpicture");
  EXPECT_EQ(terminal.AlternateText(), "\npicture\n\n");
  terminal.Feed("\x1b[?1049l");
  EXPECT_FALSE(terminal.OnAlternateScreen());
  EXPECT_EQ(terminal.AlternateText(), "\npicture\n\n");
  terminal.Feed("x");
  EXPECT_EQ(terminal.Text(), "$ run\n$ x\n\n");
  // At takes the column first, then the row: the x follows "$ " on the second row.
  EXPECT_EQ(VtReplay::DosAttribute(terminal.At(3, 2).pen), 0x02);
  // Entered again, it is empty again.
  terminal.Feed("\x1b[?1049h");
  EXPECT_EQ(terminal.Text(), "\n\n\n");
  terminal.Feed("\x1b[?1049l");
  EXPECT_EQ(terminal.Text(), "$ run\n$ x\n\n");
  EXPECT_EQ(terminal.Unhandled(), 0);
}

TEST(VtReplay, Cp437TerminalShowsPcGlyphs) {
  VtReplay terminal(10, 3, VtReplay::Encoding::kCp437);
  // In this encoding every byte is a glyph of its own, yet Text still answers in UTF-8.
  terminal.Feed("\xc9\xcd\xbb\r\n\x1b[1;33m\xfe");
  EXPECT_EQ(terminal.Text(), "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97\n\xe2\x96\xa0\n\n");
  EXPECT_EQ(VtReplay::DosAttribute(terminal.At(1, 2).pen), 0x0E);
}

}  // namespace
}  // namespace test_support
