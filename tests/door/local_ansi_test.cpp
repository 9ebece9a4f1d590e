#include "door/local_ansi.h"

#include <gtest/gtest.h>

#include <string>

#include "door/door_session.h"
#include "door/output_writer.h"
#include "tests/door/scripted_door_session.h"

namespace {

using namespace std::string_literals;
using door::Session;

// What the writer hands the emulation of an ANSI caller's screen.
void LocalAnsiWrite(std::string_view text) {
  door::LocalEmulation().Write(text);
}
using door_test::Line;
using door_test::ScriptedDoorSession;

class LocalAnsiTest : public ScriptedDoorSession {
 protected:
  // A remote ANSI session with the emulation in light grey on black and the cursor at column,
  // row.
  void Start(int column, int row, Line line = Line::kRemote) {
    StartSession(line, true);
    LocalAnsiWrite("\x1b[0m");
    Screen().MoveCursor(column, row);
  }
  // Fills the session window with "x".
  void FillWindow() {
    for (int row = 1; row <= 24; ++row) Screen().WriteDirect(1, row, std::string(80, 'x'), 0x07);
  }
  int Column() { return Screen().CursorColumn(); }
  int RowOfCursor() { return Screen().CursorRow(); }
};

TEST_F(LocalAnsiTest, CursorMovesStayInsideTheWindow) {
  struct Case {
    int column, row;
    std::string input;
    int expected_column, expected_row;
  };
  const Case cases[] = {
      {3, 5, "\x1b[10;20H", 20, 10},
      {3, 5, "\x1b[10H", 1, 10},
      {3, 5, "\x1b[H", 1, 1},
      {3, 5, "\x1b[0;0f", 1, 1},
      {3, 5, "\x1b[10;90H", 3, 5},
      {3, 5, "\x1b[25;1H", 3, 5},  // row 25 lies below the session's window
      // The column of a pair is all the text after the first ";": with a second ";" it is no
      // number, so 0 and then 1; a count with a ";" in it is no number either, so 1.
      {3, 5, "\x1b[10;20;30H", 1, 10},
      {3, 5, "\x1b[;20H", 20, 1},
      {3, 5, "\x1b[10;H", 1, 10},
      {3, 5, "\x1b[3;4D", 2, 5},
      {3, 5, "\x1b[$9;12H", 12, 9},  // a "$" number, as everywhere
      {3, 5, "\x1b[5D", 3, 5},
      {3, 5, "\x1b[D", 2, 5},
      {3, 5, "\x1b[2A", 3, 3},
      {3, 5, "\x1b[9A", 3, 5},
      {3, 5, "\x1b[4B", 3, 9},
      {3, 5, "\x1b[0C", 4, 5},
      {3, 5, "\x1b[2000000000A", 3, 5},
      {3, 5, "\x1b[99999999999A", 3, 4},  // beyond 32 bits: no number, so 1
      {3, 5, "\x1b[-3B", 3, 6},
      {3, 5,
       "\x1b"
       "A",
       3, 4},
      {3, 5,
       "\x1b"
       "B",
       3, 6},
      {3, 5,
       "\x1b"
       "C",
       4, 5},
      {3, 5,
       "\x1b"
       "H",
       1, 1},
      {3, 5, "\x1b[s\x1b[20;70H\x1b[u", 3, 5},
      {1, 5, "\t", 8, 5},
      {8, 5, "\t", 16, 5},
      {79, 5, "\t", 80, 5},
      {80, 5, "\t", 8, 6},  // a blank at column 80, the wrap, then on to column 8
  };
  for (const Case& c : cases) {
    Start(c.column, c.row);
    LocalAnsiWrite(c.input);
    EXPECT_EQ(Column(), c.expected_column) << c.input.substr(1);
    EXPECT_EQ(RowOfCursor(), c.expected_row) << c.input.substr(1);
    EXPECT_FALSE(door::LocalEmulation().InSequence()) << c.input.substr(1);
  }
}

TEST_F(LocalAnsiTest, SelectGraphicRenditionSetsTheLocalColours) {
  struct Case {
    std::string input;
    uint8_t attribute;
  };
  const Case cases[] = {
      {"\x1b[1;33m", 0x0E},
      {"\x1b[33;1m", 0x0E},
      {"\x1b[1;33m\x1b[m", 0x07},
      {"\x1b[1;33m\x1b[0m", 0x07},
      {"\x1b[5m", 0x07},
      {"\x1b[22m", 0x07},
      {"\x1b[7m", 0x70},
      {"\x1b[1;37m\x1b[7m", 0x7F},
      {"\x1b[44m", 0x17},
      {"\x1b[31m", 0x04},
      {"\x1b[4m", 0x01},
      {"\x1b[1;31m\x1b[2m", 0x0C},  // the bright bit stays until the next colour
      {"\x1b[1;31m\x1b[2;32m", 0x02},
      {"\x1b[0;1;5;33;44m", 0x1E},  // more than four parameters all act
      {"\x1b[;36m", 0x03},
      {"\x1b[65566m", 0x07},  // a value beyond 16 bits does not wrap into a colour
  };
  for (const Case& c : cases) {
    Start(1, 1);
    LocalAnsiWrite(c.input);
    EXPECT_EQ(Screen().Attribute(), c.attribute) << c.input.substr(1);
  }
}

TEST_F(LocalAnsiTest, TheWritersColourChangesLeaveTheEmulationsStateAlone) {
  Start(1, 1);
  LocalAnsiWrite("\x1b[1;32m");
  Screen().SetForeground(4);  // as SetFore does it
  LocalAnsiWrite("\x1b[5m");
  EXPECT_EQ(Screen().Attribute(), 0x0A);
}

TEST_F(LocalAnsiTest, EraseInDisplay) {
  struct Case {
    std::string input;
    std::string row4, row5, row6;
  };
  const std::string full(80, 'x');
  const std::string blank;
  const Case cases[] = {
      {"\x1b[2J", blank, blank, blank}, {"\x1b[J", full, "xx", blank},
      {"\x1b[0J", full, "xx", blank},   {"\x1b[1J", blank, "   " + std::string(77, 'x'), full},
      {"\x1b[3J", full, full, full},
  };
  for (const Case& c : cases) {
    Start(3, 5);
    FillWindow();
    Screen().WriteDirect(1, 25, "status", 0x5E);
    LocalAnsiWrite(c.input);
    EXPECT_EQ(Row(4), c.row4) << c.input.substr(1);
    EXPECT_EQ(Row(5), c.row5) << c.input.substr(1);
    EXPECT_EQ(Row(6), c.row6) << c.input.substr(1);
    EXPECT_EQ(Row(24), c.row6) << c.input.substr(1);
    EXPECT_EQ(Row(25), "status") << c.input.substr(1);
  }
  EXPECT_EQ(Screen().WindowTop(), 1);
  EXPECT_EQ(Screen().WindowBottom(), 24);
}

TEST_F(LocalAnsiTest, ClearWindowAndEraseTakeTheCurrentColour) {
  Start(3, 5);
  FillWindow();
  LocalAnsiWrite("\x1b[44m\x1b[J\x1b[K");
  EXPECT_EQ(console.GetScreen().At(3, 5).attribute, 0x17);
  EXPECT_EQ(console.GetScreen().At(80, 24).attribute, 0x17);
  LocalAnsiWrite("\f");
  EXPECT_EQ(Row(1), "");
  EXPECT_EQ(Column(), 1);
  EXPECT_EQ(RowOfCursor(), 1);
}

TEST_F(LocalAnsiTest, EraseInLine) {
  for (std::string input : {"\x1b[K", "\x1b[2K", "\x1bK"}) {
    Start(3, 5);
    FillWindow();
    LocalAnsiWrite(input);
    EXPECT_EQ(Row(5), "xx") << input.substr(1);
  }
}

TEST_F(LocalAnsiTest, CursorPositionQueryIsAnsweredToARemoteCallerOnly) {
  Start(7, 12);
  LocalAnsiWrite("\x1b[6n");
  EXPECT_EQ(Sent(), "\x1b[12;7R");
  Start(7, 12, Line::kLocal);
  LocalAnsiWrite("\x1b[6n");
  EXPECT_TRUE(port.calls.empty());
}

TEST_F(LocalAnsiTest, SequencesSplitOverSeveralWritesActAsWhole) {
  Start(1, 1);
  LocalAnsiWrite("A\x1b");
  LocalAnsiWrite("[3");
  LocalAnsiWrite("1mB");
  EXPECT_EQ(Row(1), "AB");
  EXPECT_EQ(console.GetScreen().At(2, 1).attribute, 0x04);
}

TEST_F(LocalAnsiTest, SavedCursorAndColour) {
  Start(4, 6);
  LocalAnsiWrite(
      "\x1b[1;36m\x1b"
      "7\x1b[31m\x1b[20;1H\x1b"
      "8");
  EXPECT_EQ(Column(), 4);
  EXPECT_EQ(RowOfCursor(), 6);
  EXPECT_EQ(Screen().Attribute(), 0x0B);
  LocalAnsiWrite("\x1b[s\x1b[32m\x1b[1;1H\x1b[u");
  EXPECT_EQ(Column(), 4);
  EXPECT_EQ(RowOfCursor(), 6);
  EXPECT_EQ(Screen().Attribute(), 0x0A);
}

// Sequences the emulation does not act on end where a terminal ends them, so the text after them
// is shown.
TEST_F(LocalAnsiTest, OtherSequencesAreDroppedWholeAndTheTextAfterThemShows) {
  struct Case {
    std::string input;
    std::string shown;
  };
  const Case cases[] = {
      {"\x1b[?25ltext", "text"},
      {"\x1b[=7hab", "ab"},
      {"\x1b(Bab", "ab"},
      {"\x1b#8ab", "ab"},
      {"\x1bZab", "ab"},
      {"\x1b[3\x1b[32mab", "ab"},  // a new ESC abandons the unfinished
                                   // sequence
      {"\x1b\rab", "ab"},          // a control after ESC is not swallowed
  };
  for (const Case& c : cases) {
    Start(1, 1);
    LocalAnsiWrite(c.input);
    EXPECT_EQ(Row(1), c.shown) << c.input.substr(1);
    EXPECT_FALSE(door::LocalEmulation().InSequence()) << c.input.substr(1);
  }
  Start(1, 1);
  LocalAnsiWrite("\x1b[3\x1b[32mab");
  EXPECT_EQ(Screen().Attribute(), 0x02);
}

// Within a control sequence every byte up to its final one is a parameter byte: a control there
// is not acted on, and a high byte or a control makes its parameter no number. After ESC alone, a
// control (CAN and SUB too) or a high byte ends the sequence and is shown.
TEST_F(LocalAnsiTest, ControlsAndHighBytesWithinAControlSequenceAreItsParameters) {
  struct Case {
    std::string input;
    std::string row1;
    int column, row;
  };
  const Case cases[] = {
      {"ab\x1b[\r\n\b\a\tmcd", "abcd", 5, 1},
      {"\x1b[3\r;4H", "", 4, 1},
      {"\x1b[3\xC4;4H", "", 4, 1},
      {"\x1b[3\x18;4H", "", 4, 1},
      {"\x1b\x18x\x1b\x1a", "\x18x\x1a", 4, 1},
      {"\x1b(\xC4", "\xC4", 2, 1},
  };
  for (const Case& c : cases) {
    Start(1, 1);
    LocalAnsiWrite(c.input);
    EXPECT_EQ(Row(1), c.row1) << testing::PrintToString(c.input);
    EXPECT_EQ(Column(), c.column) << testing::PrintToString(c.input);
    EXPECT_EQ(RowOfCursor(), c.row) << testing::PrintToString(c.input);
    EXPECT_EQ(Screen().TakeBells(), 0) << testing::PrintToString(c.input);
  }
}

TEST_F(LocalAnsiTest, OverlongParametersAreBoundedAndTheSequenceStillEnds) {
  Start(1, 1);
  LocalAnsiWrite("\x1b[" + std::string(100000, '1'));
  EXPECT_LE(door::LocalEmulation().CollectedParameters().size(), 255u);
  LocalAnsiWrite("mok");
  EXPECT_EQ(Row(1), "ok");
  EXPECT_TRUE(door::LocalEmulation().CollectedParameters().empty());

  std::string many = "\x1b[";
  for (int k = 0; k < 50000; ++k) many += "1;";
  LocalAnsiWrite(many + "32mgo");
  EXPECT_EQ(Row(1), "okgo");
  EXPECT_FALSE(door::LocalEmulation().InSequence());
}

TEST_F(LocalAnsiTest, ScrollingRegionBecomesTheWindowAboveTheStatusLine) {
  struct Case {
    std::string input;
    int top, bottom;
  };
  const Case cases[] = {
      {"\x1b[5;10r", 5, 10}, {"\x1b[5;10r\x1b[r", 1, 24}, {"\x1b[1;25r", 1, 24},
      {"\x1b[3r", 3, 24},    {"\x1b[10;5r", 1, 24},
  };
  for (const Case& c : cases) {
    Start(3, 5);
    LocalAnsiWrite(c.input);
    EXPECT_EQ(Screen().WindowTop(), c.top) << c.input.substr(1);
    EXPECT_EQ(Screen().WindowBottom(), c.bottom) << c.input.substr(1);
  }
}

TEST_F(LocalAnsiTest, PlainBytesGoToTheConsoleAsItWritesThem) {
  Start(1, 1);
  LocalAnsiWrite("ab\bc\r\nd\a");
  EXPECT_EQ(Row(1), "ac");
  EXPECT_EQ(Row(2), "d");
  EXPECT_EQ(Screen().TakeBells(), 1);
}

}  // namespace
