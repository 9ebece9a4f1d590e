/*
 * Lets a scripted clock run while the door waits for a key, and checks that the wait itself keeps
 * row 25 current and ends the door on its limits. Each test starts a session, then draws the line
 * through ShowStatusLine, which also starts the count of minutes. Time then passes inside GetKey
 * or through clock.Advance.
 */
#include "door/status_line_renewal.h"

#include <gtest/gtest.h>

#include <string>

#include "door/door_session.h"
#include "door/idle_limit.h"
#include "door/key_wait.h"
#include "door/status_line.h"
#include "tests/door/scripted_door_session.h"

namespace door_test {
namespace {

using door::GetKey;
using door::Session;

class StatusLineRenewalTest : public ScriptedDoorSession {
 protected:
  // The status line with `minutes` allowed from now on.
  void ShowStatusLine(int16_t minutes) {
    door::MarkSessionStart();
    Session.MinutesAllowed = minutes;
    Session.StatusLineOn = true;
    Session.StatusRedraw = true;
    Session.TimeLimitOn = true;
    Session.MinMinutesLeft = 1;
    Session.UserName = "Ann Caller";
    door::DrawStatusLine();
  }
};

TEST_F(StatusLineRenewalTest, TheStatusLineStaysCurrentWhileTheDoorWaits) {
  StartSession(Line::kRemote, true);
  ShowStatusLine(10);
  EXPECT_NE(Row(25).find("10 mins"), std::string::npos);
  // 150 seconds hold two whole minutes, so 10 minus 2 leaves 8 when the key comes.
  SysopTypesAt(clock.MonotonicMs() + 150000, "k");
  EXPECT_EQ(GetKey(), 'k');
  EXPECT_NE(Row(25).find("8  mins"), std::string::npos) << Row(25);
}

TEST_F(StatusLineRenewalTest, TheTimeLimitEndsAWait) {
  StartSession(Line::kRemote, true);
  ShowStatusLine(2);
  const uint64_t start = clock.MonotonicMs();
  EXPECT_EQ(ExitCodeOf([] { GetKey(); }), 0);
  // Two used minutes leave 0, below the minimum of 1, so the wait ends at 120 seconds; one second
  // is slack.
  EXPECT_LE(clock.MonotonicMs() - start, 121000u);
  EXPECT_NE(Sent().find("You ran out of time!"), std::string::npos);
}

TEST_F(StatusLineRenewalTest, KeyWaitingRenewsTheStatusLineAndChecksTheIdleLimit) {
  StartSession(Line::kRemote, true);
  ShowStatusLine(10);
  clock.Advance(61000);
  door::MarkActivity();
  EXPECT_FALSE(door::KeyWaiting());
  EXPECT_NE(Row(25).find("9  mins"), std::string::npos) << Row(25);

  clock.Advance(300000);
  // 361 seconds are 6 used minutes and leave 4, so the exit below is the idle limit's, which
  // KeyWaitingRaw does not check.
  EXPECT_FALSE(door::KeyWaitingRaw());
  EXPECT_EQ(ExitCodeOf([] { door::KeyWaiting(); }), 0);
}

}  // namespace
}  // namespace door_test
