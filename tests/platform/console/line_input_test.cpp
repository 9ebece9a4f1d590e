/*
 * Types scripted keys into ReadConsoleLine and checks both the line it returns and the echo it
 * leaves on the screen. The line entered last is remembered between calls, since Ctrl-D and Ctrl-F
 * copy from it, so the fixture forgets it around each test. Read puts the screen into a known
 * state before each line, while the wrap and break tests arrange some of the keys or the cursor
 * themselves.
 */
#include "platform/console/line_input.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/files/program_exit.h"
#include "tests/support/fake_clock.h"
#include "tests/support/test_console.h"

namespace platform {
namespace {

using test_support::FakeClock;
using test_support::ScopedClock;
using test_support::TestConsole;

// Differs from the 0x07 that Read clears with, so a cell shows by its colour whether the echo
// touched it.
constexpr uint8_t kEchoAttribute = 0x1E;

class LineInputTest : public ::testing::Test {
 protected:
  // The remembered line outlives the fixture, so it is dropped on both sides of a test.
  void SetUp() override { ForgetConsoleLine(); }
  void TearDown() override { ForgetConsoleLine(); }

  // Reads one line from `keys`, typed at column 5 of row 3 of a blank screen.
  std::string Read(std::string_view keys) {
    // The order matters: the clear uses 0x07 and homes the cursor, so the move to column 5 and the
    // echo colour must come after it.
    console_.Keys().Add(keys);
    Screen& screen = console_.GetScreen();
    screen.SetAttribute(0x07);
    screen.ClearWindow();
    screen.MoveCursor(5, 3);
    screen.SetAttribute(kEchoAttribute);
    return ReadConsoleLine();
  }

  FakeClock clock_;
  ScopedClock use_clock_{clock_};
  TestConsole console_;
};

TEST_F(LineInputTest, EditingKeys) {
  struct Case {
    const char* name;
    std::string keys;
    std::string line;
  };
  const Case cases[] = {
      {"plain", "abc\r", "abc"},
      {"empty", "\r", ""},
      {"Backspace", "abc\b\r", "ab"},
      {"Ctrl-S", "abc\x13\r", "ab"},
      {"Backspace on nothing", "\b\bx\r", "x"},
      {"Esc", "abc\033de\r", "de"},
      {"Ctrl-A", "abc\001d\r", "d"},
      {"extended keys, scan code included", std::string("a\0Hb\0\033c\r", 8), "abc"},
      {"other control characters", "a\t\x02\x07\n\x1a\020b\r", "ab"},
      {"high bytes are characters", "\x80\xfe\r", "\x80\xfe"},
      {"blanks", "  b\r", "  b"},
      {"at most 126", std::string(130, 'x') + "\r", std::string(126, 'x')},
      {"room again after a Backspace", std::string(127, 'x') + "\by\r",
       std::string(125, 'x') + "y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen& screen = console_.GetScreen();
    EXPECT_EQ(Read(c.keys), c.line);
    // Echoed where the cursor stood; removed characters are blanked.
    std::string shown = console_.RowText(3) + console_.RowText(4);
    // The four blanks are columns 1 to 4, left of the echo. An empty line leaves nothing, as
    // RowText gives no trailing blanks.
    EXPECT_EQ(shown, c.line.empty() ? "" : "    " + c.line);
    EXPECT_EQ(screen.CursorColumn(), 1);
    // From column 5 a row has room for 76 characters. A line of 126 puts 76 on row 3 and 50 on row
    // 4, so Enter ends on row 5.
    EXPECT_EQ(screen.CursorRow(), c.line.size() > 76 ? 5 : 4);
    for (size_t i = 0; i < std::min<size_t>(c.line.size(), 76); ++i) {
      EXPECT_EQ(screen.At(5 + static_cast<int>(i), 3).attribute, kEchoAttribute);
    }
    // Refused keys, such as the 127th character, are dropped without a beep.
    EXPECT_EQ(screen.TakeBells(), 0);
  }
}

TEST_F(LineInputTest, TheBlanksOfRemovedCharactersHaveTheCurrentColour) {
  EXPECT_EQ(Read("ab\b\r"), "a");
  EXPECT_EQ(console_.GetScreen().At(6, 3), (Cell{' ', kEchoAttribute}));
}

TEST_F(LineInputTest, CtrlDAndCtrlFCopyFromThePreviousLine) {
  struct Case {
    const char* name;
    std::string keys;
    std::string line;
  };
  const Case cases[] = {
      {"Ctrl-D twice", "\x04\x04\r", "he"},
      {"Ctrl-F", "\x06\r", "hello"},
      {"Ctrl-D copies the character at the same place", "ab\x04\r", "abl"},
      {"Ctrl-F copies the rest", "xy\x06\r", "xyllo"},
      {"beyond the previous line nothing", "abcdef\x04\x06\r", "abcdef"},
      {"after removing", "hex\b\x06\r", "hello"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Entering "hello" renews the line to copy from, which the case before has replaced.
    ASSERT_EQ(Read("hello\r"), "hello");
    // Copying goes by position: after "ab", Ctrl-D takes the third character of "hello" and gives
    // "abl".
    EXPECT_EQ(Read(c.keys), c.line);
    EXPECT_EQ(console_.RowText(3), "    " + c.line);
  }
}

TEST_F(LineInputTest, ThePreviousLineIsTheLastOneEntered) {
  EXPECT_EQ(Read("\x06\r"), "");  // none yet
  EXPECT_EQ(Read("abc\r"), "abc");
  EXPECT_EQ(Read("\r"), "");
  EXPECT_EQ(Read("\x06\r"), "");  // the empty line replaced "abc"
  EXPECT_EQ(Read("\x06\x06\r"), "");
}

TEST_F(LineInputTest, CtrlFStopsAt126) {
  std::string long_line(126, 'p');
  EXPECT_EQ(Read(long_line + "\r"), long_line);
  // The "q" takes the first place, so 125 characters are copied and the line is exactly full.
  EXPECT_EQ(Read("q\x06\r"), "q" + long_line.substr(1));
}

TEST_F(LineInputTest, RemovingFollowsTheEchoAcrossAWrapAndAScroll) {
  Screen& screen = console_.GetScreen();
  screen.MoveCursor(79, 25);
  // "a" and "b" fill columns 79 and 80, and "c" and "d" start the next row. Three Backspaces go
  // back over the row's edge to column 80, where "Z" replaces "b".
  console_.Keys().Add("abcd\b\b\bZ\r");
  EXPECT_EQ(ReadConsoleLine(), "aZ");
  // The line scrolled up once when "b" filled the last cell and once more at the Enter.
  EXPECT_EQ(console_.RowText(23), std::string(78, ' ') + "aZ");
  EXPECT_EQ(console_.RowText(24), "");
  EXPECT_EQ(console_.RowText(25), "");
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(screen.CursorRow(), 25);
}

TEST_F(LineInputTest, CtrlBreakEndsTheProgramInTheMiddleOfALine) {
  console_.Keys().Add("ab");
  console_.Keys().AddAt(10, "\003cd\r");
  std::string line = "unchanged";
  // Read("") adds no keys but sets up the screen. The break leaves it before the assignment, so
  // `line` keeps its old value.
  EXPECT_EQ(RunProgram([&] { line = Read(""); }), kCtrlBreakExitCode);
  EXPECT_EQ(line, "unchanged");
  EXPECT_EQ(console_.RowText(3), "    ab^C");
}

}  // namespace
}  // namespace platform
