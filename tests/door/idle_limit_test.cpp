/*
 * Lets the key wait run into its idle limit on a scripted clock and reads back the time, the
 * screen rows and the bytes sent.
 */
#include "door/idle_limit.h"

#include <gtest/gtest.h>

#include "door/door_session.h"
#include "door/key_wait.h"
#include "tests/door/scripted_door_session.h"

namespace door_test {
namespace {

using door::GetKey;
using door::Session;

using IdleLimitTest = ScriptedDoorSession;

TEST_F(IdleLimitTest, NoKeyForTheIdleLimitEndsTheDoor) {
  for (Line line : {Line::kRemote, Line::kLocal}) {
    StartSession(line, true);
    // The late key keeps a local keyboard from running out of input, which would end the door at
    // once for another reason than the idle limit.
    SysopTypesAt(clock.MonotonicMs() + kHoursLater, "late");
    const uint64_t start = clock.MonotonicMs();
    const int sleeps = clock.Sleeps();
    EXPECT_EQ(ExitCodeOf([] { GetKey(); }), 0);
    const uint64_t waited = clock.MonotonicMs() - start;
    EXPECT_GE(waited, 300000u);
    EXPECT_LT(waited, 301000u);
    // Asleep in between, woken once a second for the status line.
    EXPECT_GE(clock.Sleeps() - sleeps, 299);
    EXPECT_LE(clock.Sleeps() - sleeps, 302);
    EXPECT_TRUE(RowsShow("No activity in 5 minutes - quitting!"));
  }
  EXPECT_EQ(Sent(), "");
}

TEST_F(IdleLimitTest, TheIdleLineReachesTheCallerInItsColours) {
  StartSession(Line::kRemote, true);
  Session.IdleMinutes = 1;
  EXPECT_EQ(ExitCodeOf([] { GetKey(); }), 0);
  EXPECT_EQ(Sent(),
            "\r\n\x1b[40m\x1b[1;31mNo activity in \x1b[1;36m1\x1b[1;31m minutes - quitting!\r\n");
}

TEST_F(IdleLimitTest, AKeyBeforeTheLimitStartsTheNextWaitAfresh) {
  StartSession(Line::kRemote, true);
  SysopTypesAt(299000, "a");
  // This key comes 598000 ms in, past a limit of 300000 counted from the start but only 299000
  // after the first key, so it is received only if that key restarted the count. The last wait
  // then ends near 898000.
  SysopTypesAt(598000, "b");
  EXPECT_EQ(GetKey(), 'a');
  EXPECT_EQ(GetKey(), 'b');
  EXPECT_EQ(ExitCodeOf([] { GetKey(); }), 0);
  EXPECT_LT(clock.MonotonicMs(), 899000u);
}

}  // namespace
}  // namespace door_test
