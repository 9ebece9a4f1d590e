/*
 * Writes to Screen, an in-memory grid of 80 by 25 character cells, and reads the cells back to
 * check the cursor, the window, the colours and scrolling. Write acts on control bytes and stays
 * inside the window, while WriteDirect stores bytes at screen coordinates and heeds neither window
 * nor cursor. Cursor positions count from 1 within the window; At and the Absolute functions count
 * from 1 on the whole screen. Several tests copy a Screen and write the same text in two ways, as
 * the fast handling of long runs must leave the same cells as single bytes.
 */
#include "platform/console/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace platform {
namespace {

using namespace std::string_literals;

// A 5x3 window at columns 3-7, rows 2-4, inside a screen filled with '#', so that every test
// also sees whether anything leaked outside the window.
constexpr int kLeft = 3, kTop = 2, kRight = 7, kBottom = 4;

class WindowedScreen : public ::testing::Test {
 protected:
  // Tests also call this between cases, so it must restore everything they compare. WriteDirect
  // fills the whole screen whatever window is set, and the clear must follow SetWindow, or it
  // would blank the border of '#' too.
  void SetUp() override {
    for (int row = 1; row <= Screen::kRows; ++row) {
      screen.WriteDirect(1, row, std::string(Screen::kColumns, '#'), 0x07);
    }
    screen.SetWindow(kLeft, kTop, kRight, kBottom);
    screen.ClearWindow();
  }

  // Reads by screen coordinates and keeps each byte as stored, so a control byte that was shown
  // appears in the text as itself.
  std::vector<std::string> WindowRows() const {
    std::vector<std::string> rows;
    for (int row = kTop; row <= kBottom; ++row) {
      std::string text;
      for (int column = kLeft; column <= kRight; ++column) {
        text += static_cast<char>(screen.At(column, row).character);
      }
      rows.push_back(text);
    }
    return rows;
  }

  // Cells outside the window that are no longer '#'.
  int ChangedOutside() const {
    int changed = 0;
    for (int row = 1; row <= Screen::kRows; ++row) {
      for (int column = 1; column <= Screen::kColumns; ++column) {
        bool inside = column >= kLeft && column <= kRight && row >= kTop && row <= kBottom;
        // The whole cell is compared, so a change of colour alone counts as a leak as well.
        if (!inside && screen.At(column, row) != Cell{'#', 0x07}) ++changed;
      }
    }
    return changed;
  }

  Screen screen;
};

// Start and end are cursor positions relative to the window, so column 1, row 1 is column 3, row 2
// of the screen.
struct WriteCase {
  const char* name;
  int start_column, start_row;  // relative to the window
  std::string bytes;
  std::vector<std::string> rows;  // the window afterwards
  int end_column, end_row;
};

TEST_F(WindowedScreen, WriteMovesWrapsAndScrollsInsideTheWindow) {
  const WriteCase cases[] = {
      {"text", 1, 1, "abc", {"abc  ", "     ", "     "}, 4, 1},
      {"wraps at the right edge", 1, 1, "abcdefg", {"abcde", "fg   ", "     "}, 3, 2},
      {"last column wraps at once", 1, 1, "abcde", {"abcde", "     ", "     "}, 1, 2},
      {"last cell scrolls at once", 1, 1, "one\r\ntwo\r\nthree", {"two  ", "three", "     "}, 1, 3},
      {"wrap on the last row scrolls", 4, 3, "xyz", {"     ", "   xy", "z    "}, 2, 3},
      {"CR returns to column 1", 1, 1, "abc\rX", {"Xbc  ", "     ", "     "}, 2, 1},
      {"LF keeps the column", 1, 1, "ab\ncd", {"ab   ", "  cd ", "     "}, 5, 2},
      {"LF on the last row scrolls", 1, 1, "a\nb\nc\nd", {" b   ", "  c  ", "   d "}, 5, 3},
      {"BS moves left without erasing", 1, 1, "abc\b\bX", {"aXc  ", "     ", "     "}, 3, 1},
      {"BS stops at the window's edge", 2, 2, "\b\b\bX", {"     ", "X    ", "     "}, 2, 2},
      {"BEL shows nothing", 1, 1, "a\ab", {"ab   ", "     ", "     "}, 3, 1},
      {"controls shown", 1, 1, "\x01\x1b\t\x0c\0"s, {"\x01\x1b\t\x0c\0"s, "     ", "     "}, 1, 2},
      {"high bytes are shown", 1, 1, "\xb3\xfa\xff", {"\xb3\xfa\xff  ", "     ", "     "}, 4, 1},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture ran this once for the test; each further case needs a fresh window and border.
    SetUp();
    screen.MoveCursor(c.start_column, c.start_row);
    // The cursor moves on as soon as a cell is filled, not at the next byte. With "xyz" from
    // column 4 of the last row, "y" fills column 5 and scrolls at once, so "xy" is on row 2 and
    // "z" starts row 3, with the cursor at column 2.
    screen.Write(c.bytes);
    EXPECT_EQ(WindowRows(), c.rows);
    EXPECT_EQ(screen.CursorColumn(), c.end_column);
    EXPECT_EQ(screen.CursorRow(), c.end_row);
    EXPECT_EQ(ChangedOutside(), 0);
  }
}

TEST_F(WindowedScreen, ByteAtATimeWritesLikeAWholeText) {
  const std::string text = "one\r\ntwo\athree\bfour\nfive six seven";
  // A copy taken before any writing gives both screens the same window, cursor and border to start
  // from.
  Screen whole = screen;
  whole.Write(text);
  for (char byte : text) screen.Write(byte);
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column) {
      ASSERT_EQ(screen.At(column, row), whole.At(column, row)) << column << "," << row;
    }
  }
  EXPECT_EQ(screen.CursorColumn(), whole.CursorColumn());
  EXPECT_EQ(screen.CursorRow(), whole.CursorRow());
}

TEST_F(WindowedScreen, WrittenAndBlankedCellsTakeTheCurrentAttribute) {
  screen.SetAttribute(0x1E);
  screen.Write("ab");
  screen.SetAttribute(0x4F);
  screen.Write("\r\n\n\n");  // the third line feed scrolls; the new bottom row takes 0x4F
  EXPECT_EQ(screen.At(kLeft, kTop), (Cell{' ', 0x07}));  // the old row 2, blank from the clear
  EXPECT_EQ(screen.At(kLeft, kTop + 1), (Cell{' ', 0x07}));
  EXPECT_EQ(screen.At(kLeft, kBottom), (Cell{' ', 0x4F}));
  // The window is now cleared in 0x4F and written in 0x1E. Only the two written cells may take the
  // new colour; setting an attribute does not recolour what is already there.
  screen.ClearWindow();
  screen.SetAttribute(0x1E);
  screen.Write("ab");
  EXPECT_EQ(screen.At(kLeft, kTop), (Cell{'a', 0x1E}));
  EXPECT_EQ(screen.At(kLeft + 1, kTop), (Cell{'b', 0x1E}));
  EXPECT_EQ(screen.At(kLeft + 2, kTop), (Cell{' ', 0x4F}));
}

TEST(ScreenAttribute, ForegroundAndBackgroundSetTheirOwnBits) {
  struct Case {
    uint8_t start;
    bool foreground;  // else background
    uint8_t colour;
    uint8_t expected;
  } cases[] = {
      {0x07, true, 0x0E, 0x0E},  {0x17, true, 0x8C, 0x9C},   // blink comes with the colour
      {0x9F, true, 0x04, 0x14},                              // and goes without it
      {0x07, true, 0x7F, 0x0F},                              // bits 4-6 of the colour are ignored
      {0x8E, false, 0x05, 0xDE}, {0x07, false, 0x0F, 0x77},  // only the low three bits count
  };
  for (const Case& c : cases) {
    Screen screen;
    screen.SetAttribute(c.start);
    if (c.foreground) {
      // The colour supplies bits 0-3 and the blink bit 7, and the background in bits 4-6 stays:
      // 0x17 with 0x8C keeps 0x10 and gives 0x9C.
      screen.SetForeground(c.colour);
    } else {
      // The low three bits of the colour go to bits 4-6 and the rest stays: 0x8E with 0x05 gives
      // 0x8E + 0x50 = 0xDE.
      screen.SetBackground(c.colour);
    }
    EXPECT_EQ(screen.Attribute(), c.expected)
        << std::hex << int(c.start) << (c.foreground ? " fore " : " back ") << int(c.colour);
  }
}

TEST_F(WindowedScreen, MoveCursorOutsideTheWindowLeavesTheCursor) {
  struct Case {
    int column, row;
    int expected_column, expected_row;
  } cases[] = {
      {5, 3, 5, 3}, {1, 1, 1, 1}, {0, 2, 4, 2}, {6, 2, 4, 2}, {4, 0, 4, 2}, {4, 4, 4, 2},
  };
  for (const Case& c : cases) {
    // Every case starts from a known place, so an ignored move shows as (4, 2). The window is 5 by
    // 3, which makes column 6 and row 4 the first values outside.
    screen.MoveCursor(4, 2);
    screen.MoveCursor(c.column, c.row);
    EXPECT_EQ(screen.CursorColumn(), c.expected_column) << c.column << "," << c.row;
    EXPECT_EQ(screen.CursorRow(), c.expected_row) << c.column << "," << c.row;
  }
  screen.MoveCursor(5, 3);
  // Both counts start at 1, so the sum is one too many: column 3 + 5 - 1 = 7 and row 2 + 3 - 1 =
  // 4.
  EXPECT_EQ(screen.AbsoluteCursorColumn(), 7);
  EXPECT_EQ(screen.AbsoluteCursorRow(), 4);
}

TEST(ScreenWindow, AWindowThatDoesNotFitIsIgnored) {
  struct Case {
    int left, top, right, bottom;
    bool taken;
  } cases[] = {
      {1, 1, 80, 25, true},  {1, 25, 80, 25, true}, {80, 1, 80, 1, true},
      {0, 1, 80, 24, false}, {1, 0, 80, 24, false}, {1, 1, 81, 24, false},
      {1, 1, 80, 26, false}, {10, 1, 9, 24, false}, {1, 12, 80, 11, false},
  };
  for (const Case& c : cases) {
    Screen screen;
    // A window and cursor unlike the defaults, so that a refused SetWindow can be told from one
    // that resets them.
    screen.SetWindow(2, 2, 40, 20);
    screen.MoveCursor(3, 3);
    screen.SetWindow(c.left, c.top, c.right, c.bottom);
    SCOPED_TRACE(testing::Message() << c.left << "," << c.top << "-" << c.right << "," << c.bottom);
    if (c.taken) {
      EXPECT_EQ(screen.WindowLeft(), c.left);
      EXPECT_EQ(screen.WindowTop(), c.top);
      EXPECT_EQ(screen.WindowRight(), c.right);
      EXPECT_EQ(screen.WindowBottom(), c.bottom);
      // A window that is taken homes the cursor, which stood at (3, 3). Edges may coincide, so one
      // column or one row is a valid window, but right before left or bottom before top is
      // refused.
      EXPECT_EQ(screen.CursorColumn(), 1);
      EXPECT_EQ(screen.CursorRow(), 1);
    } else {
      EXPECT_EQ(screen.WindowLeft(), 2);
      EXPECT_EQ(screen.WindowTop(), 2);
      EXPECT_EQ(screen.WindowRight(), 40);
      EXPECT_EQ(screen.WindowBottom(), 20);
      EXPECT_EQ(screen.CursorColumn(), 3);
    }
  }
}

TEST_F(WindowedScreen, ClearWindowFillsOnlyTheWindowAndHomesTheCursor) {
  // Eight characters leave the cursor on the second row, so the check for (1, 1) below can fail.
  screen.Write("abcdefgh");
  screen.SetAttribute(0x30);
  screen.ClearWindow();
  EXPECT_EQ(WindowRows(), (std::vector<std::string>{"     ", "     ", "     "}));
  for (int row = kTop; row <= kBottom; ++row) {
    for (int column = kLeft; column <= kRight; ++column) {
      EXPECT_EQ(screen.At(column, row).attribute, 0x30);
    }
  }
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(screen.CursorRow(), 1);
  EXPECT_EQ(ChangedOutside(), 0);
}

TEST_F(WindowedScreen, ClearToEndOfLineBlanksToTheWindowEdgeAndKeepsTheCursor) {
  // Fills the rows as "abcde", "fghij" and "klmn". Clearing from column 3 of row 2 then removes
  // "hij" and leaves "fg".
  screen.Write("abcdefghijklmn");
  screen.MoveCursor(3, 2);
  screen.SetAttribute(0x20);
  screen.ClearToEndOfLine();
  EXPECT_EQ(WindowRows(), (std::vector<std::string>{"abcde", "fg   ", "klmn "}));
  EXPECT_EQ(screen.At(kLeft + 2, kTop + 1).attribute, 0x20);
  // The cell just left of the cursor keeps its old colour: the clear starts at the cursor and not
  // before it.
  EXPECT_EQ(screen.At(kLeft + 1, kTop + 1).attribute, 0x07);
  EXPECT_EQ(screen.CursorColumn(), 3);
  EXPECT_EQ(screen.CursorRow(), 2);
  EXPECT_EQ(ChangedOutside(), 0);
}

TEST_F(WindowedScreen, ScrollUpMovesOnlyTheWindow) {
  screen.Write("abcdefghijklmn");
  screen.MoveCursor(2, 2);
  // The cursor does not travel with the text. It stays at (2, 2), where "g" was and "l" is now.
  screen.ScrollUp();
  EXPECT_EQ(WindowRows(), (std::vector<std::string>{"fghij", "klmn ", "     "}));
  EXPECT_EQ(screen.CursorColumn(), 2);
  EXPECT_EQ(screen.CursorRow(), 2);
  EXPECT_EQ(ChangedOutside(), 0);
}

TEST(ScreenScroll, EveryWindowShapeScrollsOnlyItsOwnCells) {
  struct Window {
    int left, top, right, bottom;
  } windows[] = {{3, 2, 7, 4}, {1, 1, 80, 24}, {1, 2, 80, 25}, {1, 25, 80, 25}, {10, 3, 10, 3}};
  for (const Window& w : windows) {
    SCOPED_TRACE(testing::Message() << w.left << "," << w.top << "-" << w.right << "," << w.bottom);
    Screen screen;
    for (int row = 1; row <= Screen::kRows; ++row) {
      // Each row has its own letter, from 'a' on row 1 to 'y' on row 25, so a moved cell tells
      // which row it came from.
      screen.WriteDirect(1, row, std::string(80, static_cast<char>('a' + row - 1)), 0x07);
    }
    screen.SetWindow(w.left, w.top, w.right, w.bottom);
    screen.SetAttribute(0x1F);
    screen.ScrollUp();
    for (int row = 1; row <= Screen::kRows; ++row) {
      for (int column = 1; column <= Screen::kColumns; ++column) {
        bool inside = column >= w.left && column <= w.right && row >= w.top && row <= w.bottom;
        // Outside the window a cell keeps the letter of its row. Inside, it takes that of the row
        // below with its old colour, and the bottom row is blank in 0x1F. For rows 2 to 4 that
        // means 'c', 'd' and blank.
        Cell expected{static_cast<uint8_t>('a' + row - 1), 0x07};
        if (inside && row == w.bottom) {
          expected = Cell{' ', 0x1F};
        } else if (inside) {
          expected.character = static_cast<uint8_t>('a' + row);
        }
        ASSERT_EQ(screen.At(column, row), expected) << column << "," << row;
      }
    }
  }
}

TEST(ScreenWriteDirect, WritesScreenMemoryClippedToTheRow) {
  struct Case {
    const char* name;
    int column, row;
    std::string text;
    // May lie left of the written text, so that the cell before it is checked too: text at column
    // 78 is read from 77 on and gives " abc".
    int first_column;      // where the text's cells start on the row
    std::string expected;  // what the row reads from first_column on
  } cases[] = {
      {"inside", 10, 25, "Node", 10, "Node"},
      {"cut at column 80", 78, 25, "abcdef", 77, " abc"},
      {"cut before the next row", 78, 12, "abcdef", 77, " abc"},
      {"starts left of the screen", -1, 25, "abcdef", 1, "cdef "},
      {"full row", 1, 1, std::string(80, 'x'), 1, std::string(80, 'x')},
      {"control bytes", 1, 12, "\a\r\n\b"s, 1, "\a\r\n\b "s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen;
    // Row 25 lies outside this window, so the cases on that row show that WriteDirect is not held
    // by it.
    screen.SetWindow(1, 1, 80, 24);
    screen.MoveCursor(5, 6);
    screen.SetAttribute(0x07);
    // Text that starts left of the screen loses its first characters and is not moved: from column
    // -1, "a" and "b" fall on columns -1 and 0, and "c" lands on column 1.
    screen.WriteDirect(c.column, c.row, c.text, 0x5E);
    std::string row;
    for (size_t i = 0; i < c.expected.size(); ++i) {
      row += static_cast<char>(screen.At(c.first_column + static_cast<int>(i), c.row).character);
    }
    EXPECT_EQ(row, c.expected);
    // The clamp finds the first cell really written, which is column 1 for a start at -1.
    EXPECT_EQ(screen.At(std::clamp(c.column, 1, 80), c.row).attribute, 0x5E);
    // Neighbouring rows, cursor, attribute and bells stay.
    for (int column = 1; column <= 80; ++column) {
      if (c.row > 1) {
        // Cell{} is what a new Screen holds. Text running past column 80 would show up here, at
        // the start of the next row.
        EXPECT_EQ(screen.At(column, c.row - 1), Cell{});
      }
      if (c.row < 25) {
        EXPECT_EQ(screen.At(column, c.row + 1), Cell{});
      }
    }
    EXPECT_EQ(screen.CursorColumn(), 5);
    EXPECT_EQ(screen.CursorRow(), 6);
    EXPECT_EQ(screen.Attribute(), 0x07);
    EXPECT_EQ(screen.TakeBells(), 0);
  }
}

TEST(ScreenWriteDirect, RowsOffTheScreenWriteNothing) {
  for (int row : {0, 26, -3}) {
    Screen screen;
    screen.WriteDirect(1, row, "abc", 0x4F);
    // The whole screen is searched, since a row number out of range could otherwise end up on some
    // other row.
    for (int r = 1; r <= 25; ++r) {
      for (int column = 1; column <= 80; ++column) ASSERT_EQ(screen.At(column, r), Cell{});
    }
  }
}

// Every byte value, in runs of every length across the eight-byte words that runs are searched
// in, with many scrolls: a whole write leaves what byte-by-byte writes leave, in every window.
TEST(ScreenRuns, LongTextsWriteAsByteByByteInEveryWindow) {
  std::string text;
  for (int k = 0; text.size() < 20000; ++k) {
    // The run lengths go from 0 to 22 and start at ever different places, so runs begin and end at
    // many offsets.
    text.append(static_cast<size_t>(k % 23), static_cast<char>('a' + k % 26));
    // 37 is odd, so 256 successive values of k give each byte value once, and the text is long
    // enough for several such rounds.
    text += static_cast<char>(k * 37 % 256);  // a control, a high byte, anything
    if (k % 7 == 0) text += "\r\n";
  }
  struct Window {
    int left, top, right, bottom;
  } windows[] = {{1, 1, 80, 24}, {3, 2, 7, 4}, {1, 5, 80, 12}, {1, 25, 80, 25}, {2, 1, 80, 25}};
  for (const Window& w : windows) {
    SCOPED_TRACE(testing::Message() << w.left << "," << w.top << "-" << w.right << "," << w.bottom);
    Screen whole;
    whole.SetWindow(w.left, w.top, w.right, w.bottom);
    // Copied after SetWindow and before the first write, so both start alike.
    Screen by_byte = whole;
    whole.Write(text);
    for (char byte : text) by_byte.Write(byte);
    for (int row = 1; row <= Screen::kRows; ++row) {
      for (int column = 1; column <= Screen::kColumns; ++column) {
        ASSERT_EQ(whole.At(column, row), by_byte.At(column, row)) << column << "," << row;
      }
    }
    // Equal cells are not enough: a cursor left elsewhere would misplace the next write, and a
    // long run must not lose a bell.
    EXPECT_EQ(whole.AbsoluteCursorColumn(), by_byte.AbsoluteCursorColumn());
    EXPECT_EQ(whole.AbsoluteCursorRow(), by_byte.AbsoluteCursorRow());
    EXPECT_EQ(whole.TakeBells(), by_byte.TakeBells());
  }
}

// A run of bytes that do not act (controls of no meaning to the screen, ESC, TAB and high bytes
// among them) lands as Write puts it, wrapping at the window's edge and scrolling at its bottom.
TEST(ScreenRuns, WriteShownPlacesTheBytesAsWriteDoes) {
  // The text must hold no CR, LF, BS or BEL, because Write acts on those and the two screens would
  // then differ.
  std::string text;
  while (text.size() < 400) text += "one\x01two\x1b[1m\tthree\xC4\xFF ";
  Screen shown;
  shown.SetWindow(3, 2, 12, 5);
  // Starts in the middle of a row, so the first run is cut by the edge after seven cells. The
  // window has 40 cells, and 400 bytes scroll it many times.
  shown.MoveCursor(4, 2);
  Screen write = shown;
  shown.WriteShown(text);
  write.Write(text);
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column) {
      ASSERT_EQ(shown.At(column, row), write.At(column, row)) << column << "," << row;
    }
  }
  EXPECT_EQ(shown.CursorColumn(), write.CursorColumn());
  EXPECT_EQ(shown.CursorRow(), write.CursorRow());
}

TEST(ScreenBells, TakeBellsCountsAndResets) {
  Screen screen;
  screen.Write("\a\ax\a");
  EXPECT_EQ(screen.TakeBells(), 3);
  // Taking the count also clears it, so the same bells are not reported twice.
  EXPECT_EQ(screen.TakeBells(), 0);
}

}  // namespace
}  // namespace platform
