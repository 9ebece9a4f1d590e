/*
 * Plays small programs against an in-memory console with scripted keys and checks how Ctrl-Break,
 * delays and the choice of the current console behave. While a TestConsole lives, TheConsole,
 * TheScreen and TheKeyboard lead to it, so the lambdas use the global functions as a real program
 * would. RunProgram hands the way such a program ended back as an exit code. Keys given with AddAt
 * become due by the fixture's fake clock.
 */
#include "platform/console/console.h"

#include <gtest/gtest.h>

#include "platform/files/program_exit.h"
#include "tests/support/fake_clock.h"
#include "tests/support/test_console.h"

namespace platform {
namespace {

using test_support::FakeClock;
using test_support::ScopedClock;
using test_support::TestConsole;

class ConsoleTest : public ::testing::Test {
 protected:
  // The clock is declared before the scope that installs it, so it is built first and destroyed
  // last.
  FakeClock clock_;
  ScopedClock use_clock_{clock_};
};

TEST_F(ConsoleTest, CtrlBreakAtAKeyReadDiscardsTheKeysAndEndsWith255) {
  TestConsole console;
  console.Keys().Add("a");
  console.Keys().AddAt(100, "\x03xyz");
  console.Keys().AddAt(200, "later");
  std::string keys;
  int code = RunProgram([&] {
    TheScreen().Write("prompt> ");
    // The loop has no exit of its own: only the break leaves it.
    for (;;) keys += TheKeyboard().ReadKey();
  });
  EXPECT_EQ(code, kCtrlBreakExitCode);
  EXPECT_EQ(keys, "a");
  EXPECT_EQ(console.RowText(1), "prompt> ^C");
  EXPECT_EQ(console.GetScreen().CursorColumn(), 1);
  EXPECT_EQ(console.GetScreen().CursorRow(), 2);
  // The keys that came with the Ctrl-C are gone; what comes afterwards is not.
  clock_.Advance(200);
  EXPECT_EQ(console.GetKeyboard().ReadKey(), 'l');
}

TEST_F(ConsoleTest, CtrlBreakWaitingIsSeenAtAWriteCheckAndAtADelay) {
  struct Case {
    const char* name;
    void (*act)();
  };
  const Case cases[] = {
      {"check after a write", [] { TheConsole().CheckBreak(); }},
      {"flush", [] { TheConsole().Flush(); }},
      {"delay", [] { Delay(10); }},
      {"key test", [] { TheKeyboard().KeyByteWaiting(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestConsole console;
    // The Ctrl-C sits behind an unread "q", so each action must find it past a waiting key.
    console.Keys().Add("q\x03");
    bool went_on = false;
    int code = RunProgram([&] {
      TheScreen().Write("text");
      c.act();
      went_on = true;
    });
    EXPECT_EQ(code, kCtrlBreakExitCode);
    EXPECT_FALSE(went_on);
    EXPECT_EQ(console.RowText(1), "text^C");
    EXPECT_FALSE(console.GetKeyboard().KeyByteWaiting());  // the "q" typed before it went too
  }
}

TEST_F(ConsoleTest, WithoutCtrlBreakCtrlCIsAKey) {
  TestConsole console(ConsoleOptions{.ctrl_break_ends_program = false});
  console.Keys().Add("\x03");
  int code = RunProgram([&] {
    // With the option off this call must return and leave the byte for ReadKey.
    TheConsole().CheckBreak();
    EXPECT_EQ(TheKeyboard().ReadKey(), '\x03');
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(console.RowText(1), "");
}

TEST_F(ConsoleTest, DelayDrawsThenWaitsOnTheClock) {
  TestConsole console;
  Delay(1000);
  EXPECT_EQ(console.Flushes(), 1);
  EXPECT_EQ(clock_.Delays(), std::vector<uint32_t>{1000});
  EXPECT_EQ(clock_.MonotonicMs(), 1000u);
}

TEST_F(ConsoleTest, TestConsoleIsTheConsoleWhileItLives) {
  // Addresses are compared, because nested consoles must give way in reverse order.
  Console* before = &TheConsole();
  {
    TestConsole console;
    EXPECT_EQ(&TheConsole(), &console);
    EXPECT_EQ(&TheScreen(), &console.GetScreen());
    {
      TestConsole inner;
      EXPECT_EQ(&TheConsole(), &inner);
    }
    EXPECT_EQ(&TheConsole(), &console);
  }
  EXPECT_EQ(&TheConsole(), before);
}

TEST_F(ConsoleTest, WithoutAnInstalledConsoleTheScreenIsInMemoryAndThereAreNoKeys) {
  InstallConsole(nullptr);
  TheScreen().Write("x");
  EXPECT_EQ(TheScreen().At(1, 1).character, 'x');
  EXPECT_FALSE(TheKeyboard().KeyByteWaiting());
  // Without a key source, ReadKey ends the program rather than waiting for ever.
  EXPECT_EQ(RunProgram([] { TheKeyboard().ReadKey(); }), kEndOfKeysExitCode);
}

}  // namespace
}  // namespace platform
