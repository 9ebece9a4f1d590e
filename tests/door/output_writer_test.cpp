/*
 * Runs the door's output functions on a scripted session and checks three results: the bytes given
 * to the caller's port, the cells and cursor of the sysop's screen, and the colours and line count
 * in the shared Session. StartSession comes before any output, since it chooses a remote or local
 * line, turns ANSI on or off and restores the starting state: colour 7 on 0, line count 1, nothing
 * sent. Sent() joins all bytes since then, while port.sends keeps the single writes apart.
 */
#include "door/output_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/door_session.h"
#include "door/key_wait.h"
#include "tests/door/scripted_door_session.h"

namespace {

using namespace std::string_literals;
using door::Session;
using door_test::Line;
using door_test::ScriptedDoorSession;

class OutputWriterTest : public ScriptedDoorSession {
 protected:
  // The column comes first and both count from 1; the byte is background times 16 plus foreground,
  // so 0x0C is colour 12 on black.
  uint8_t AttributeAt(int column, int row) { return console.GetScreen().At(column, row).attribute; }
};

// Pipe codes for an ANSI caller: what the caller receives, what the sysop's row 1 shows, and the
// colours the codes leave behind.
TEST_F(OutputWriterTest, PipeCodesBecomeColourSequencesOrStayText) {
  struct Case {
    std::string text;
    std::string sent;
    std::string shown;
    uint8_t fore;
    uint8_t back;
  };
  // Two characters that convert to a number are taken out even when no colour has that number,
  // such as 24 or 99. 1 to 15 set the foreground, 16 to 23 the background: 20 - 16 = 4. In "||09x"
  // the first bar is followed by "|0", which is no number, so it is printed and the second bar
  // starts the code. Colour 9 is 8 + 1, bright blue: bold 1 and ANSI digit 4.
  const Case cases[] = {
      {"|00ab", "ab", "ab", 7, 0},  // 00 is no colour: the foreground range starts at 1
      {"|24ab", "ab", "ab", 7, 0},
      {"|99ab", "ab", "ab", 7, 0},
      {"|-5ab", "ab", "ab", 7, 0},
      {"|7ab", "|7ab", "|7ab", 7, 0},
      {"|7 ab", "|7 ab", "|7 ab", 7, 0},  // a trailing blank does not convert
      {"|crab", "|crab", "|crab", 7, 0},
      {"ab|", "ab|", "ab|", 7, 0},
      {"|abc", "|abc", "|abc", 7, 0},
      {"||09x", "|\x1b[1;34mx", "|x", 9, 0},
      {"x|5", "x\x1b[0;35m", "x", 5, 0},  // a single digit at the very end is a code
      {"| 7x", "\x1b[0;37mx", "x", 7, 0},
      {"|$Fx", "\x1b[1;37mx", "x", 15, 0},
      {"|12x", "\x1b[1;31mx", "x", 12, 0},
      {"|20x", "\x1b[41mx", "x", 7, 4},  // background 4 is red
      {"|23|16x", "\x1b[47m\x1b[40mx", "x", 7, 0},
  };
  for (const Case& c : cases) {
    StartSession(Line::kRemote, true);
    door::PipeWrite(c.text);
    EXPECT_EQ(Sent(), c.sent) << c.text;
    EXPECT_EQ(Row(1), c.shown) << c.text;
    EXPECT_EQ(Session.CurFore, c.fore) << c.text;
    EXPECT_EQ(Session.CurBack, c.back) << c.text;
    EXPECT_EQ(Screen().Attribute(), c.back * 16 + c.fore) << c.text;
  }
}

TEST_F(OutputWriterTest, OrdinaryCharactersBetweenCodesGoOutAsOneWrite) {
  StartSession(Line::kRemote, true);
  door::PipeWrite("ab|12c|xy");
  // "|xy" is no code: its bar goes out alone and the text behind it starts a new run.
  EXPECT_EQ(port.sends, (std::vector<std::string>{"ab", "\x1b[1;31m", "c", "|", "xy"}));
  EXPECT_EQ(Row(1), "abc|xy");
  EXPECT_EQ(AttributeAt(2, 1), 0x07);
  EXPECT_EQ(AttributeAt(3, 1), 0x0C);
}

TEST_F(OutputWriterTest, WithoutAnsiTheCodesVanishAndNoColourChanges) {
  StartSession(Line::kRemote, false);
  door::PipeWrite("|12Hi|20 there|CR");
  EXPECT_EQ(Sent(), "Hi there\r\n");
  EXPECT_EQ(Row(1), "Hi there");
  EXPECT_EQ(Session.CurFore, 7);
  EXPECT_EQ(Session.CurBack, 0);
  EXPECT_EQ(AttributeAt(1, 1), 0x07);
  // Sent() is cumulative, so the unchanged string below proves that neither call sent a byte; row
  // 2 is where "|CR" left the cursor.
  door::SetColors(14, 5);
  door::MoveCursor(10, 10);
  EXPECT_EQ(Sent(), "Hi there\r\n");
  EXPECT_EQ(Screen().Attribute(), 0x07);
  EXPECT_EQ(Screen().CursorRow(), 2);
}

// "|CR" ends the line on both sides and counts, as SendLine does.
TEST_F(OutputWriterTest, CrCodeEndsTheLineOnBothSidesAndCounts) {
  StartSession(Line::kRemote, true);
  door::PipeWrite("one|CRtwo");
  EXPECT_EQ(Sent(), "one\r\ntwo");
  EXPECT_EQ(Row(1), "one");
  EXPECT_EQ(Row(2), "two");
  EXPECT_EQ(Session.LineCount, 2);
}

TEST_F(OutputWriterTest, LocalSessionSendsNothingButShowsAndCountsEverything) {
  StartSession(Line::kLocal, true);
  door::PipeWriteLn("|12red");
  door::ClearEol();
  door::MoveCursor(5, 7);
  door::SendRaw("x");
  EXPECT_TRUE(port.calls.empty());
  EXPECT_EQ(Row(1), "red");
  EXPECT_EQ(AttributeAt(1, 1), 0x0C);
  EXPECT_EQ(Session.CurFore, 12);
  // 7 is the row given to MoveCursor, which replaces the 2 that PipeWriteLn had reached.
  EXPECT_EQ(Session.LineCount, 7);
  EXPECT_EQ(console.GetScreen().At(5, 7).character, 'x');
}

TEST_F(OutputWriterTest, ForegroundSequenceNamesTheBackgroundAgainOnlyForDarkColours) {
  struct Case {
    uint8_t fore;
    uint8_t back;
    std::string sent;
  };
  // The 0 in a dark colour's sequence resets the terminal's background too, so one other than
  // black must be named again: 3 on 4 needs ";41". A bright colour sends 1, which leaves the
  // background alone.
  const Case cases[] = {
      {3, 4, "\x1b[0;36;41m"}, {1, 4, "\x1b[0;34;41m"}, {11, 4, "\x1b[1;36m"},
      {3, 0, "\x1b[0;36m"},    {0, 0, "\x1b[0;30m"},    {8, 0, "\x1b[1;30m"},
      {6, 7, "\x1b[0;33;47m"}, {14, 1, "\x1b[1;33m"},
  };
  for (const Case& c : cases) {
    StartSession(Line::kRemote, true);
    // Set directly in both records, not through SetBack, so that SetFore's write is the only one
    // in port.sends.
    Session.CurBack = c.back;
    Screen().SetBackground(c.back);
    door::SetFore(c.fore);
    ASSERT_EQ(port.sends.size(), 1u) << int(c.fore);
    EXPECT_EQ(port.sends[0], c.sent) << int(c.fore) << " on " << int(c.back);
    EXPECT_EQ(Session.CurFore, c.fore);
    EXPECT_EQ(Screen().Attribute(), c.back * 16 + c.fore);
  }
}

TEST_F(OutputWriterTest, BackgroundSequencesFollowTheAnsiDigits) {
  // Indexed by the PC colour number, where blue is 1 and red is 4. ANSI swaps these two, so 1
  // gives 44, 4 gives 41, and 3 (blue and green) gives 46.
  const std::string expected[] = {"\x1b[40m", "\x1b[44m", "\x1b[42m", "\x1b[46m",
                                  "\x1b[41m", "\x1b[45m", "\x1b[43m", "\x1b[47m"};
  for (uint8_t back = 0; back < 8; ++back) {
    StartSession(Line::kRemote, true);
    door::SetBack(back);
    EXPECT_EQ(Sent(), expected[back]);
    EXPECT_EQ(Session.CurBack, back);
    EXPECT_EQ(Screen().Attribute(), back * 16 + 7);
  }
}

TEST_F(OutputWriterTest, SetColorsBuildsTheForegroundOnTheOldBackground) {
  StartSession(Line::kRemote, true);
  door::SetColors(1, 4);
  // The foreground goes first, while CurBack is still 0, so it names no background; sent after it,
  // the new background survives the reset.
  EXPECT_EQ(Sent(), "\x1b[0;34m\x1b[41m");
  EXPECT_EQ(Screen().Attribute(), 0x41);
}

TEST_F(OutputWriterTest, OutOfRangeColoursStayWithinTheTables) {
  StartSession(Line::kRemote, true);
  door::SetFore(0xFF);
  door::SetBack(0xFF);
  EXPECT_EQ(Sent(), "\x1b[1;37m\x1b[47m");
  EXPECT_EQ(Session.CurFore, 15);
  EXPECT_EQ(Session.CurBack, 7);
}

// The line counter: the 23rd line of a page resets it (with the pause when asked for), a cursor
// move starts counting from its row, and a count past 24 never pauses.
TEST_F(OutputWriterTest, LineCountRestartsAtTheTwentyFourthLine) {
  struct Case {
    uint8_t start_row;  // 0: no cursor move
    int lines;
    int16_t expected;
  };
  // Counting begins at 1 or at the row moved to, and reaching 24 sets it back to 1: 1 + 22 stays
  // 23, 1 + 23 becomes 1. A start at 25 is already past 24, so 40 lines run on to 65.
  const Case cases[] = {{0, 22, 23},  {0, 23, 1},  {0, 24, 2},
                        {10, 13, 23}, {10, 14, 1}, {25, 40, 65}};
  for (const Case& c : cases) {
    StartSession(Line::kRemote, true);
    if (c.start_row != 0) door::MoveCursor(1, c.start_row);
    for (int k = 0; k < c.lines; ++k) door::NewLine();
    EXPECT_EQ(Session.LineCount, c.expected) << int(c.start_row) << "+" << c.lines;
  }
}

TEST_F(OutputWriterTest, AutoPauseWaitsForAKeyAtTheTwentyFourthLine) {
  StartSession(Line::kRemote, true);
  Session.AutoPause = true;
  SysopTypes("x");
  // 22 lines bring the count to 23 and leave the key unread; the next line makes 24, and the pause
  // takes the key, here the sysop's although the line is remote.
  for (int k = 0; k < 22; ++k) door::SendLine("line");
  EXPECT_TRUE(door::KeyWaitingRaw());
  door::SendLine("line");
  EXPECT_FALSE(door::KeyWaitingRaw());
  EXPECT_EQ(Session.LineCount, 1);
}

TEST_F(OutputWriterTest, SendLineGivesTheCallerCrLfAndTheSysopTheSameLineEnd) {
  for (bool graphics : {true, false}) {
    StartSession(Line::kRemote, graphics);
    door::SendRaw("ab");
    door::SendLine("cd");
    door::SendRaw("e");
    EXPECT_EQ(Sent(), "abcd\r\ne");
    EXPECT_EQ(Row(1), "abcd");
    EXPECT_EQ(Row(2), "e");
    EXPECT_EQ(Session.LineCount, 2);
  }
}

TEST_F(OutputWriterTest, ClearScreenWithAnsiClearsTheWindowOnly) {
  StartSession(Line::kRemote, true);
  Screen().WriteDirect(1, 25, "status", 0x5E);
  door::SendLine("old text");
  door::ClearScreen();
  EXPECT_EQ(Sent(), "old text\r\n\x1b[2J\x1b[H");  // home too: most terminals keep the cursor
  EXPECT_EQ(Row(1), "");
  EXPECT_EQ(Row(25), "status");
  EXPECT_EQ(Session.LineCount, 1);
  EXPECT_EQ(Screen().CursorRow(), 1);
}

TEST_F(OutputWriterTest, ClearScreenWithoutAnsiOnlyEndsTheLine) {
  StartSession(Line::kRemote, false);
  door::SendRaw("kept");
  door::ClearScreen();
  EXPECT_EQ(Sent(), "kept\r\n");
  EXPECT_EQ(Row(1), "kept");
  EXPECT_EQ(Session.LineCount, 2);
}

TEST_F(OutputWriterTest, ClearEolClearsTheLocalRowInEveryMode) {
  for (bool graphics : {true, false}) {
    StartSession(Line::kRemote, graphics);
    // The carriage return and the second "ab" leave the cursor at column 3, with "cdef" to its
    // right for ClearEol to remove.
    door::SendRaw("abcdef\r");
    door::SendRaw("ab");
    ForgetSent();
    door::ClearEol();
    EXPECT_EQ(Sent(), graphics ? "\x1b[K" : "");
    EXPECT_EQ(Row(1), "ab");
  }
}

TEST_F(OutputWriterTest, MoveCursorSendsRowFirstAndSetsTheLineCount) {
  StartSession(Line::kRemote, true);
  door::MoveCursor(7, 12);
  EXPECT_EQ(Sent(), "\x1b[12;7H");
  EXPECT_EQ(Screen().CursorColumn(), 7);
  EXPECT_EQ(Screen().CursorRow(), 12);
  EXPECT_EQ(Session.LineCount, 12);
}

// The sysop's screen goes through the emulation for an ANSI caller, so a sequence written one
// character at a time still acts as a whole.
TEST_F(OutputWriterTest, AnsiTextWrittenCharacterByCharacterDrivesTheLocalScreen) {
  StartSession(Line::kRemote, true);
  // The first sequence names row 5, column 3, hence At(3, 5); the second is bright green, 8 + 2 =
  // 0x0A.
  door::PipeWrite("\x1b[5;3H\x1b[1;32mgo");
  EXPECT_EQ(Sent(), "\x1b[5;3H\x1b[1;32mgo");
  EXPECT_EQ(console.GetScreen().At(3, 5).character, 'g');
  EXPECT_EQ(AttributeAt(3, 5), 0x0A);
}

TEST_F(OutputWriterTest, WithoutAnsiEscapeBytesReachTheConsoleAsText) {
  StartSession(Line::kLocal, false);
  door::SendRaw("\x1b[2Jx");
  EXPECT_EQ(Row(1), "\x1b[2Jx");
}

}  // namespace
