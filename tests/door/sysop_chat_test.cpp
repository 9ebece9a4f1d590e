#include "door/sysop_chat.h"

#include <gtest/gtest.h>

#include <string>

#include "door/door_session.h"
#include "door/key_wait.h"
#include "tests/door/scripted_door_session.h"

namespace {

using namespace std::string_literals;
using door::Session;
using door_test::Line;
using door_test::ScriptedDoorSession;

const std::string kAltC = "\0\x2e"s;

std::string Repeat(std::string_view text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// The chat is opened the way the sysop opens it: Alt-C while the door waits for a key. After the
// chat the door's wait goes on and gets the "z" typed after it.
class SysopChatTest : public ScriptedDoorSession {
 protected:
  void ChatInDoorWait() { EXPECT_EQ(door::GetKey(), 'z'); }
};

// Rows 3 and 4 after a chat typed by the sysop: row 1 is left by the opening line end, row 2 holds
// the opening line, typing starts on row 3.
TEST_F(SysopChatTest, WrapsShortWordsNearTheRightEdge) {
  const std::string text70 = Repeat("abcd ", 14);  // its last blank at column 70
  struct Case {
    std::string name;
    std::string keys;
    std::string row3;
    std::string row4;
  };
  const Case cases[] = {
      {"eight letters after a blank at column 70 move", text70 + "abcdefghij", text70.substr(0, 69),
       "abcdefghij"},
      {"a corrected word moves in its corrected form", text70 + "abcdefX\bghij",
       text70.substr(0, 69), "abcdefghij"},
      {"a word of 20 letters moves", Repeat("abcd ", 11) + "ab " + Repeat("w", 20) + "XY",
       Repeat("abcd ", 11) + "ab", Repeat("w", 20) + "XY"},
      {"a word of 21 letters stays", Repeat("abcd ", 11) + "a " + Repeat("w", 21) + "XY",
       Repeat("abcd ", 11) + "a " + Repeat("w", 21) + "XY", ""},
      {"a line without a blank runs on at the edge", Repeat("a", 79) + "bc", Repeat("a", 79) + "b",
       "c"},
      {"CR ends the line", "ab\rcd", "ab", "cd"},
      {"BS wipes the character before the cursor", "abc\b\bx", "ax", "Chat with ya later.."},
  };
  for (const Case& c : cases) {
    StartSession(Line::kLocal, false);
    SysopTypes(kAltC + c.keys + kAltC + "z");
    ChatInDoorWait();
    EXPECT_EQ(Row(2), "[You are now in CHAT, ALT-C quits]") << c.name;
    EXPECT_EQ(Row(3), c.row3) << c.name;
    EXPECT_EQ(Row(4), c.row4) << c.name;
  }
}

TEST_F(SysopChatTest, MovesTheWordOnBothScreens) {
  StartSession(Line::kRemote, false);
  SysopTypes(kAltC + Repeat("abcd ", 14) + "abcdefghij" + kAltC + "z");
  ChatInDoorWait();
  EXPECT_NE(Sent().find("abcdefgh" + Repeat("\b \b", 8) + "\r\nabcdefghij"), std::string::npos);
}

TEST_F(SysopChatTest, ColourFollowsTheSideThatTypes) {
  StartSession(Line::kRemote, true);
  Session.CurFore = 14;
  Session.CurBack = 2;
  SysopTypes(kAltC);
  CallerTypesAt(1000, "a");
  SysopTypesAt(2000, "bc");
  CallerTypesAt(3000, "d\x1b");
  SysopTypesAt(4000, "z");
  ChatInDoorWait();
  EXPECT_EQ(Sent(),
            "\x1b[40m\r\n"
            "\x1b[0;34m[\x1b[1;34mYou are now in CHAT, ALT-C quits\x1b[0;34m]\r\n"
            "\x1b[1;34m"
            "\x1b[1;31ma\x1b[1;34mbc\x1b[1;31md"
            "\r\n\x1b[1;35mChat with ya later..\r\n"
            "\x1b[1;33m");
  // The door's colour is back; the background stays the chat's black.
  EXPECT_EQ(Session.CurFore, 14);
  EXPECT_EQ(Session.CurBack, 0);
  EXPECT_FALSE(Session.InChat);
  EXPECT_FALSE(Session.ChatEndRequest);
}

TEST_F(SysopChatTest, ClosingRightAfterABlankStaysOnTheLine) {
  StartSession(Line::kLocal, false);
  SysopTypes(kAltC + "see you " + kAltC + "z");
  ChatInDoorWait();
  EXPECT_EQ(Row(3), "see you Chat with ya later..");
  EXPECT_EQ(Row(4), "");
}

TEST_F(SysopChatTest, EchoesEveryKeyAsItIs) {
  StartSession(Line::kRemote, false);
  CallerTypesAt(1000, "h\r");
  SysopTypes(kAltC);
  SysopTypesAt(2000, "\0;"s + kAltC + "z");  // F1: a 0 and its scan code
  ChatInDoorWait();
  const std::string opening = "\r\n[You are now in CHAT, ALT-C quits]\r\n";
  EXPECT_EQ(Sent(), opening + "h\r\n" + "\0;"s + "\r\nChat with ya later..\r\n");
}

TEST_F(SysopChatTest, AltCBeforeTheChatIsAllowedIsAnOrdinaryKey) {
  StartSession(Line::kLocal, false);
  Session.ChatAllowed = false;
  SysopTypes(kAltC);
  EXPECT_EQ(door::GetKey(), '\0');
  EXPECT_EQ(door::GetKey(), '\x2e');
  EXPECT_EQ(Row(2), "");
}

}  // namespace
