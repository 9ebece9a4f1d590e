/*
 * Draws the status line on a test console and checks the cells of row 25, the minutes as the clock
 * advances and the end of the door when time is up. SetUp prepares a local session and starts its
 * time; the tests then set the allowed minutes, move the clock and call Draw, which tells a plain
 * return from an exit. The first Draw paints the whole row and clears Session.StatusRedraw, and
 * later ones renew the minutes alone.
 */
#include "door/status_line.h"

#include <gtest/gtest.h>

#include "door/door_session.h"
#include "door/output_writer.h"
#include "tests/door/session_fixture.h"

namespace door_test {
namespace {

using door::Session;

constexpr char kDot = static_cast<char>(0xFA);

class StatusLineTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    // Row 25 lies outside this window, so clearing the screen within it leaves the status line
    // alone.
    console.GetScreen().SetWindow(1, 1, 80, 24);
    Session.LocalMode = true;
    Session.StatusRedraw = true;
    Session.NodeNumber = 1;
    Session.UserName = "Jane Smith";
    Session.TimeLimitOn = true;
    Session.MinMinutesLeft = 1;
    StartNow();
  }

  void StartNow() { door::MarkSessionStart(); }

  // Draws the line as a key wait does; the exit code when the time limit ended the door, or -1.
  int Draw() {
    // An exit inside Run skips the assignment, so an exit code of 0 cannot be taken for a return.
    bool returned = false;
    int code = Run([&] {
      door::DrawStatusLine();
      returned = true;
    });
    return returned ? -1 : code;
  }

  std::string MinutesField() { return console.RowText(25).substr(72); }
};

TEST_F(StatusLineTest, LayoutOfTheWholeLine) {
  Session.MinutesAllowed = 45;
  const platform::Screen& screen = console.GetScreen();
  const int cursor_column = screen.CursorColumn(), cursor_row = screen.CursorRow();
  const uint8_t attribute = screen.Attribute();

  ASSERT_EQ(Draw(), -1);

  // Offsets count from 0 and columns from 1: the dot at offset 43 is the one in column 44 below.
  std::string expected(80, ' ');
  expected.replace(0, 8, " Node #1");
  expected[9] = kDot;
  expected.replace(11, 10, "Jane Smith");
  expected.replace(42, 3, std::string(" ") + kDot + " ");
  expected.replace(45, 13, "ALT-C to Chat");
  expected.replace(58, 3, std::string(" ") + kDot + " ");
  expected.replace(61, 10, "Time Left:");
  expected.replace(72, 7, "45 mins");
  std::string row;
  for (int column = 1; column <= 80; ++column)
    row += static_cast<char>(screen.At(column, 25).character);
  EXPECT_EQ(row, expected);
  for (int column : {1, 8, 12, 46, 62, 73, 80}) EXPECT_EQ(screen.At(column, 25).attribute, 0x5E);
  for (int column : {10, 44, 60}) EXPECT_EQ(screen.At(column, 25).attribute, 0x53);
  EXPECT_EQ(screen.CursorColumn(), cursor_column);
  EXPECT_EQ(screen.CursorRow(), cursor_row);
  EXPECT_EQ(screen.Attribute(), attribute);
  EXPECT_FALSE(Session.StatusRedraw);
  EXPECT_TRUE(port.calls.empty());
}

TEST_F(StatusLineTest, LaterPartsCoverLongNodesAndNames) {
  Session.NodeNumber = 123;
  Session.UserName = std::string(75, 'N');
  Session.MinutesAllowed = 45;

  ASSERT_EQ(Draw(), -1);

  std::string row = console.RowText(25);
  // " Node #123" fills offsets 0 to 9, and the dot at offset 9 covers the 3.
  EXPECT_EQ(row.substr(0, 10), std::string(" Node #12") + kDot);
  // The name would run from offset 11 to 85; the chat part at 42 leaves 31 letters of it in view.
  EXPECT_EQ(row.substr(11, 31), std::string(31, 'N'));
  EXPECT_EQ(row.substr(42, 16), std::string(" ") + kDot + " ALT-C to Chat");
  // Column 80 is the name's last column on the row; nothing of it goes further.
  EXPECT_EQ(row.substr(72), "45 minsN");
  EXPECT_EQ(console.RowText(24), "");
}

TEST_F(StatusLineTest, MinutesFieldIsSevenColumnsWide) {
  struct Case {
    int16_t allowed;
    std::string field;
  };
  // The number is padded to three columns before "mins", so 9 gets two blanks and 100 none.
  const Case cases[] = {
      {9, "9  mins"}, {10, "10 mins"}, {99, "99 mins"}, {100, "100mins"}, {999, "999mins"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.allowed);
    Session.MinutesAllowed = c.allowed;
    ASSERT_EQ(Draw(), -1);
    EXPECT_EQ(MinutesField(), c.field);
  }
}

TEST_F(StatusLineTest, LaterCallsRenewOnlyTheMinutes) {
  Session.MinutesAllowed = 45;
  ASSERT_EQ(Draw(), -1);
  // Column 12 is where the name starts: "Other" replaces "Jane " and must survive the second Draw,
  // which finds StatusRedraw cleared.
  console.GetScreen().WriteDirect(12, 25, "Other", 0x07);
  Session.UserName = "Someone Else";
  Session.MinutesAllowed = 30;

  ASSERT_EQ(Draw(), -1);

  EXPECT_EQ(console.RowText(25).substr(11, 10), "OtherSmith");
  EXPECT_EQ(MinutesField(), "30 mins");
}

TEST_F(StatusLineTest, WithoutTheLimitTheFieldCountsToZeroThenStays) {
  Session.TimeLimitOn = false;
  Session.MinutesAllowed = 1;
  ASSERT_EQ(Draw(), -1);
  EXPECT_EQ(MinutesField(), "1  mins");

  clock.Advance(60 * 1000);
  ASSERT_EQ(Draw(), -1);
  EXPECT_EQ(MinutesField(), "0  mins");

  clock.Advance(60 * 1000);
  ASSERT_EQ(Draw(), -1);
  EXPECT_EQ(MinutesField(), "0  mins");

  // Two used minutes leave 1198, four digits for a number of three columns, and the 0 stays.
  Session.MinutesAllowed = 1200;
  ASSERT_EQ(Draw(), -1);
  EXPECT_EQ(MinutesField(), "0  mins");
}

TEST_F(StatusLineTest, TimeUpEndsTheDoorWithTheMessageOnBothSides) {
  struct Case {
    std::string out_of_time_text;
    std::string sent;
  };
  const Case cases[] = {
      {"", "You ran out of time!\r\n\r\n"},
      {"|12Time is up, |15bye", "Time is up, bye\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    Session.LocalMode = false;
    Session.Graphics = false;
    Session.OutOfTimeText = c.out_of_time_text;
    Session.MinutesAllowed = 1;
    // The case before has moved the clock on by a minute, so each case needs its own start.
    StartNow();
    port.sends.clear();
    console.GetScreen().SetCursorShape(platform::CursorShape::kHidden);

    clock.Advance(59 * 1000);
    // 59 seconds use no whole minute: 1 is left, which still meets the minimum.
    ASSERT_EQ(Draw(), -1);
    EXPECT_TRUE(port.sends.empty());

    clock.Advance(1000);
    EXPECT_EQ(Draw(), 0);
    EXPECT_EQ(port.Sent(), c.sent);
    EXPECT_EQ(console.GetScreen().Shape(), platform::CursorShape::kUnderline);
    std::string shown = c.sent.substr(0, c.sent.find('\r'));
    // The two line ends put the cursor two rows below the message.
    EXPECT_EQ(console.RowText(console.GetScreen().AbsoluteCursorRow() - 2), shown);
  }
}

TEST_F(StatusLineTest, TheMinimumLeftCanBeRaised) {
  Session.MinutesAllowed = 10;
  Session.MinMinutesLeft = 5;
  // Five used minutes leave 5, equal to the minimum, and the door goes on; the sixth leaves 4 and
  // ends it.
  clock.Advance(5 * 60 * 1000);
  EXPECT_EQ(Draw(), -1);
  clock.Advance(60 * 1000);
  EXPECT_EQ(Draw(), 0);
}

TEST_F(StatusLineTest, ClearingTheScreenLeavesTheLine) {
  Session.Graphics = true;
  Session.MinutesAllowed = 45;
  ASSERT_EQ(Draw(), -1);
  std::string line = console.RowText(25);

  door::ClearScreen();

  EXPECT_EQ(console.RowText(25), line);
}

TEST_F(StatusLineTest, AMinuteCountsOnceItIsComplete) {
  clock.Advance(59 * 1000);
  EXPECT_EQ(door::MinutesUsed(), 0);
  clock.Advance(1000);
  EXPECT_EQ(door::MinutesUsed(), 1);
}

}  // namespace
}  // namespace door_test
