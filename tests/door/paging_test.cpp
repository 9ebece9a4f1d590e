/*
 * Checks how the More? and pause prompts are shown, answered and wiped. A PagingPrompt carries its
 * own erase count; PausePrompt prints the text, reads keys until one ends the wait, backs over the
 * text and leaves colours as they were.
 */
#include "door/paging.h"

#include <gtest/gtest.h>

#include <string>

#include "door/door_session.h"
#include "tests/door/scripted_door_session.h"

namespace {

using door::Session;
using door_test::Line;
using door_test::ScriptedDoorSession;

std::string Backspaces(int count) {
  return std::string(count, '\b');
}

// The built-in prompts are erased with one backspace more than they show, a session's own with
// as many as it shows.
TEST(PagingPromptTest, EachPromptIsErasedByItsVisibleLength) {
  struct Case {
    const char* what;
    std::string session_text;
    door::PagingPrompt (*prompt)();
    int erase;
  };
  // An empty session text selects the built-in prompt. Colour codes are not visible:
  // "|14Wait|07.." shows 6 characters.
  const Case cases[] = {
      {"the built-in More? prompt", "", door::MorePrompt, 12},
      {"a More? prompt of the session", "|09More (n stops)", door::MorePrompt, 14},
      {"the built-in pause prompt", "", door::PausePromptOfSession, 23},
      {"a pause prompt of the session", "|14Wait|07..", door::PausePromptOfSession, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session.MorePromptText = Session.PausePromptText = c.session_text;
    EXPECT_EQ(c.prompt().erase, c.erase);
  }
  // Session is global and this test has no fixture, so the last text would otherwise stay set for
  // whatever runs next.
  Session.MorePromptText.clear();
  Session.PausePromptText.clear();
}

class PausePromptTest : public ScriptedDoorSession {};

TEST_F(PausePromptTest, BuiltInPromptEndsOnCrAndLeavesTheLfWaiting) {
  StartSession(Line::kRemote, true);
  Session.CurFore = 3;
  Session.CurBack = 2;
  Session.LineCount = 24;
  CallerTypes("\r\n");
  door::PausePrompt();
  EXPECT_EQ(port.BytesLeft(), 1u);
  EXPECT_EQ(Session.LineCount, 1);
  // Restoring dark colour 3 resets the background and so names 42 itself; restoring the background
  // then sends 42 once more.
  EXPECT_EQ(Sent(), "\x1b[1;34m>> \x1b[1;37mPaused Hit a Key \x1b[1;34m<<" + Backspaces(23) +
                        "\x1b[K" + "\x1b[0;36;42m\x1b[42m");
  EXPECT_EQ(Row(1), "");
  EXPECT_EQ(Session.CurFore, 3);
  EXPECT_EQ(Session.CurBack, 2);
}

TEST_F(PausePromptTest, OwnPromptIsErasedByItsVisibleLengthAndLfDoesNotEndIt) {
  StartSession(Line::kRemote, false);
  Session.PausePromptText = "|14Wait|07..";
  CallerTypes("\n\nx");
  door::PausePrompt();
  EXPECT_EQ(port.BytesLeft(), 0u);
  EXPECT_EQ(Sent(), "Wait.." + Backspaces(6));
  // The caller without ANSI gets no erase sequence, yet the sysop's row is still cleared.
  EXPECT_EQ(Row(1), "");
}

}  // namespace
