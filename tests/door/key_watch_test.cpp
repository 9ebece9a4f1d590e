/*
 * Checks when KeyWatch really looks for a key and when it answers from what is already known. The
 * first call asks the caller's line, and further calls within the same millisecond do not ask
 * again unless AskAgain comes between. The tests count PortCharReady calls and move the clock by
 * hand to tell the two apart.
 */
#include "door/key_watch.h"

#include <gtest/gtest.h>

#include "door/door_session.h"
#include "door/key_wait.h"
#include "platform/files/program_exit.h"
#include "tests/door/scripted_door_session.h"

namespace {

using door_test::Line;
using door_test::ScriptedDoorSession;

class KeyWatchTest : public ScriptedDoorSession {
 protected:
  // How often the caller's line was asked for a byte.
  int LineAsked() const { return port.Count("PortCharReady"); }

  door::KeyWatch watch;
};

TEST_F(KeyWatchTest, AsksTheLineFirstThenOnlyWhenTheMillisecondMovesOrWhenToldTo) {
  StartSession(Line::kRemote, true);
  EXPECT_FALSE(watch.KeyWaitingThrottled());
  EXPECT_EQ(LineAsked(), 1);
  // The clock stands still through these calls, so a thousand of them add no question to the line.
  for (int k = 0; k < 1000; ++k) EXPECT_FALSE(watch.KeyWaitingThrottled());
  EXPECT_EQ(LineAsked(), 1);
  clock.Advance(1);
  EXPECT_FALSE(watch.KeyWaitingThrottled());
  EXPECT_EQ(LineAsked(), 2);
  watch.AskAgain();
  EXPECT_FALSE(watch.KeyWaitingThrottled());
  EXPECT_EQ(LineAsked(), 3);
}

TEST_F(KeyWatchTest, AKeyTheDoorKnowsOfCountsAtOnce) {
  StartSession(Line::kRemote, true);
  EXPECT_FALSE(watch.KeyWaitingThrottled());
  // Bytes the port holds are known; so are keys the keyboard has read.
  CallerTypes("x");
  EXPECT_TRUE(watch.KeyWaitingThrottled());
  EXPECT_EQ(LineAsked(), 1);
  EXPECT_EQ(door::GetKey(), 'x');
  SysopTypes("y");
  // Called for its effect: the keyboard reads the scripted byte, and the watch then knows of it
  // without the clock moving.
  console.GetKeyboard().KeyByteWaiting();
  EXPECT_TRUE(watch.KeyWaitingThrottled());
  EXPECT_EQ(door::GetKey(), 'y');
}

TEST_F(KeyWatchTest, AKeyTheKeyboardHasNotReadIsSeenWhenTheClockMoves) {
  StartSession(Line::kLocal, true);
  EXPECT_FALSE(watch.KeyWaitingThrottled());
  SysopTypes("k");
  EXPECT_FALSE(watch.KeyWaitingThrottled());
  clock.Advance(1);
  EXPECT_TRUE(watch.KeyWaitingThrottled());
  EXPECT_EQ(LineAsked(), 0);  // a local session has no line
}

TEST_F(KeyWatchTest, ANotedEndSignalEndsTheDoorOnEveryCall) {
  for (const platform::EndSignal signal :
       {platform::EndSignal::kTerminate, platform::EndSignal::kHangUp}) {
    StartSession(Line::kRemote, true);
    door::KeyWatch fresh;
    EXPECT_FALSE(fresh.KeyWaitingThrottled());
    console.Signal(signal);
    // The clock has not been moved since the first call, so the signal must be seen even when the
    // line is not due to be asked. The flag shows that the call itself ended the program instead
    // of returning.
    bool went_on = false;
    EXPECT_EQ(platform::RunProgram([&] {
                fresh.KeyWaitingThrottled();
                went_on = true;
              }),
              0);
    EXPECT_FALSE(went_on);
    EXPECT_EQ(door::Session.HungUp, signal == platform::EndSignal::kHangUp);
    EXPECT_EQ(ShowsHangUp(), signal == platform::EndSignal::kHangUp);
  }
}

}  // namespace
