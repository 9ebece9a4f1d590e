#include "appdoor/door_flow.h"

#include <gtest/gtest.h>

#include "door/key_wait.h"
#include "door/output_writer.h"
#include "platform/files/program_exit.h"
#include "tests/appdoor/door_fixture.h"

namespace appdoor {
namespace {

using MenuTest = DoorFixture;

TEST_F(MenuTest, TheHelpWaitsForAKeyAndLeavesItUnread) {
  door::MoveCursor(1, 18);
  door::PipeWrite("Choice: ");
  TypeAt(5000, "q");
  ShowHelp();
  // One row lower on the local screen than the caller's, after the menu prompt.
  EXPECT_EQ(Row(18), "Choice:");
  EXPECT_EQ(Row(19), "help one");
  EXPECT_EQ(Row(20), "help two");
  EXPECT_EQ(Row(21), "help three");
  // The door slept until the key came instead of looking for it without pause.
  EXPECT_EQ(clock_.MonotonicMs(), 5000u);
  EXPECT_LE(clock_.Sleeps(), 10);
  EXPECT_TRUE(door::KeyWaitingRaw());
}

TEST_F(MenuTest, WithoutAMenuScreenTheKeyThatEndedTheHelpIsTheNextChoice) {
  Type("?");
  TypeAt(5000, "q");
  RunMenu();
  EXPECT_EQ(clock_.MonotonicMs(), 5000u);
  EXPECT_TRUE(console_.Keys().Exhausted());
}

TEST_F(MenuTest, AMenuScreenTakesTheKeyThatEndedTheHelp) {
  Put("menu.ans", "the menu\r\n");
  // Keys typed while the menu screen is shown are taken by the display.
  TypeAt(1000, "?");
  TypeAt(5000, "q");
  TypeAt(6000, "x");  // no command: the menu again
  TypeAt(7000, "Q");
  RunMenu();
  EXPECT_EQ(Row(1), "the menu");
  EXPECT_GE(clock_.MonotonicMs(), 7000u);
}

TEST_F(MenuTest, TheClosingScreenCreditsAndNamesTheBoard) {
  Type("x");
  try {
    ShowClosingScreen();
    ADD_FAILURE() << "the closing screen returned";
  } catch (const platform::ProgramEnd& end) {
    EXPECT_EQ(end.exit_code, 0);
    EXPECT_EQ(end.error_number, 0);
  }
  EXPECT_EQ(Row(1), "Tarsel App v2.0 written by Fennick Marr");
  EXPECT_EQ(Row(2), "now returning you to Test Board");
  // Two line ends on the local screen only, then the key prompt.
  EXPECT_EQ(Row(4), "[key]");
  EXPECT_EQ(platform::TheScreen().Shape(), platform::CursorShape::kUnderline);
}

}  // namespace
}  // namespace appdoor
