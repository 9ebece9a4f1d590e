// A caller who stops reading: the door's output fills the line, and while it waits for room the
// door goes on watching its limits, its carrier and the sysop's keys. The caller is the other end
// of a socketpair whose buffer holds a few kilobytes; the door's side is a real line port.
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "door/door_session.h"
#include "door/idle_limit.h"
#include "door/line/line_port.h"
#include "door/line/port_address.h"
#include "door/output_writer.h"
#include "door/status_line.h"
#include "door/transmit_wait.h"
#include "tests/door/caller_ends.h"
#include "tests/door/scripted_door_session.h"

namespace door_test {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using door::LinePort;
using door::Session;

// More than the socket and the port's queue hold together.
const std::string kScreen(1 << 20, 'x');

class StalledCallerTest : public ScriptedDoorSession {
 protected:
  void SetUp() override {
    ScriptedDoorSession::SetUp();
    StartSession(Line::kRemote, true);
    const int small = 4096;
    ::setsockopt(pair_.door.get(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    ASSERT_TRUE(line_.PortOpen());
    line_.SetTransmitWait(door::WaitForTransmitRoom);
    door::InstallPort(&line_);
  }
  void TearDown() override {
    line_.PortClose();
    ScriptedDoorSession::TearDown();
  }

  // The exit code when showing the screen ended the door, -1 when it returned. The keyboard stays
  // open meanwhile.
  int ShowScreen() {
    SysopTypesAt(clock.MonotonicMs() + 10 * 3600 * 1000, "late");
    bool returned = false;
    int code = Run([&] {
      door::SendRaw(kScreen);
      returned = true;
    });
    return returned ? -1 : code;
  }

  SocketPair pair_;
  LinePort line_{door::ParsePortAddress("fd:" + std::to_string(pair_.door.get())).value(), 38400};
};

TEST_F(StalledCallerTest, ALineThatTakesNothingFor30SecondsHasLostItsCarrier) {
  const uint64_t start = clock.MonotonicMs();
  EXPECT_EQ(ShowScreen(), 0);
  EXPECT_GE(clock.MonotonicMs() - start, LinePort::kStallLimitMs);
  EXPECT_LE(clock.MonotonicMs() - start, LinePort::kStallLimitMs + 2000);
  EXPECT_TRUE(Session.HungUp);
  EXPECT_TRUE(RowsShow("User Hung up!  Returning to BBS!"));
}

TEST_F(StalledCallerTest, TheTimeLimitStillEndsTheSession) {
  door::MarkSessionStart();
  Session.MinutesAllowed = 1;
  Session.StatusLineOn = true;
  Session.StatusRedraw = true;
  Session.TimeLimitOn = true;
  Session.MinMinutesLeft = 1;
  clock.Advance(50000);
  const uint64_t start = clock.MonotonicMs();
  EXPECT_EQ(ShowScreen(), 0);
  EXPECT_LE(clock.MonotonicMs() - start, 11000u);
  EXPECT_FALSE(Session.HungUp);
  EXPECT_FALSE(ShowsHangUp());
  EXPECT_TRUE(RowsShow("You ran out of time!"));
}

TEST_F(StalledCallerTest, AltHStillHangsUp) {
  SysopTypesAt(clock.MonotonicMs() + 5000, "\0\x23"s);
  const uint64_t start = clock.MonotonicMs();
  EXPECT_EQ(ShowScreen(), 0);
  EXPECT_LE(clock.MonotonicMs() - start, 7000u);
  EXPECT_TRUE(Session.HungUp);
  EXPECT_TRUE(ShowsHangUp());
}

TEST_F(StalledCallerTest, ACallerWhoReadsAgainGetsEverythingInOrder) {
  // The real clock: the door sleeps until the socket has room.
  test_support::ScopedClock real_clock(platform::SystemClock());
  door::MarkActivity();
  std::string received;
  std::thread caller([&] {
    std::this_thread::sleep_for(300ms);
    received = ReadFor(pair_.caller.get(), kScreen.size() + 5, 20s);
  });
  EXPECT_EQ(ShowScreen(), -1);
  door::SendRaw("done!");
  line_.PortDrain();
  caller.join();
  EXPECT_EQ(received.size(), kScreen.size() + 5);
  EXPECT_EQ(received, kScreen + "done!");
}

}  // namespace
}  // namespace door_test
