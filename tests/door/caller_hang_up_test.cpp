/*
 * Checks that a lost caller or an end signal makes a key wait leave the door with exit code 0
 * instead of returning, and that a hang-up, unlike a termination, sets HungUp and shows its
 * message.
 */
#include "door/caller_hang_up.h"

#include <gtest/gtest.h>

#include "door/door_session.h"
#include "door/key_wait.h"
#include "platform/console/console.h"
#include "tests/door/scripted_door_session.h"

namespace door_test {
namespace {

using door::GetKey;
using door::Session;

using CallerHangUpTest = ScriptedDoorSession;

TEST_F(CallerHangUpTest, CarrierLossEndsTheDoorWithTheMessageOnTheLocalScreenOnly) {
  StartSession(Line::kRemote, true);
  port.carrier = false;
  CallerTypes("x");
  EXPECT_EQ(ExitCodeOf([] { GetKey(); }), 0);
  EXPECT_TRUE(Session.HungUp);
  EXPECT_TRUE(RowsShow("User Hung up!  Returning to BBS!"));
  EXPECT_TRUE(port.sends.empty());
  // The key typed above is never read: the carrier is looked at first.
  EXPECT_EQ(port.Count("PortReadChar"), 0);
}

TEST_F(CallerHangUpTest, HangUpAndTerminationSignalsEndTheWait) {
  struct Case {
    platform::EndSignal signal;
    bool hung_up;
  };
  for (const Case& c :
       {Case{platform::EndSignal::kHangUp, true}, Case{platform::EndSignal::kTerminate, false}}) {
    for (Line line : {Line::kRemote, Line::kLocal}) {
      StartSession(line, true);
      // Were the signal missed, this key would end the wait and GetKey would return.
      SysopTypesAt(clock.MonotonicMs() + kHoursLater, "late");
      console.Signal(c.signal);
      EXPECT_EQ(ExitCodeOf([] { GetKey(); }), 0);
      EXPECT_EQ(Session.HungUp, c.hung_up);
      EXPECT_EQ(RowsShow("User Hung up!  Returning to BBS!"), c.hung_up);
      EXPECT_EQ(Sent(), "");
      // The late key is still queued and would otherwise reach the next pass.
      console.GetKeyboard().DiscardWaiting();
    }
  }
  // A display stops at the signal too.
  StartSession(Line::kRemote, true);
  console.Signal(platform::EndSignal::kHangUp);
  EXPECT_EQ(ExitCodeOf([] { door::KeyWaitingRaw(); }), 0);
  EXPECT_TRUE(ShowsHangUp());
}

}  // namespace
}  // namespace door_test
