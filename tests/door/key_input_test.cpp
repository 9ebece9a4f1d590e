/*
 * Drives GetKey, KeyWaiting and KeyWaitingRaw through a scripted port, keyboard, clock and
 * console, and also checks IntToText. The session tests start a session, queue keys for either
 * side, make the call and then read the session flags, the port's call list, the screen rows or
 * the clock. A door that ends does so by throwing ProgramEnd, which ExitCodeOf turns into a
 * number. Keys due later arrive as the waiting door's sleeps move the clock, so minutes of waiting
 * cost no real time.
 */
#include "door/key_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "door/door_session.h"
#include "door/output_writer.h"
#include "door/status_line.h"
#include "platform/files/program_exit.h"
#include "tests/door/scripted_door_session.h"

namespace {

using namespace std::string_literals;
using door::GetKey;
using door::Session;
using door_test::Line;
using door_test::ScriptedDoorSession;

constexpr int kNotEnded = -1;
// A key scripted so far ahead that the keyboard's input does not end within a test.
constexpr uint64_t kHoursLater = 10 * 3600 * 1000;

// The exit code when the body ends the program, kNotEnded when it returns.
int ExitCodeOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const platform::ProgramEnd& end) {
    return end.exit_code;
  }
  return kNotEnded;
}

class KeyInputTest : public ScriptedDoorSession {
 protected:
  bool RowsShow(std::string_view text) {
    for (int row = 1; row <= 25; ++row) {
      if (Row(row).find(text) != std::string::npos) return true;
    }
    return false;
  }
  // The status line with `minutes` allowed from now on.
  void ShowStatusLine(int16_t minutes) {
    // The start is marked first so that the minutes count from the clock's present reading,
    // however far an earlier wait has moved it.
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

TEST_F(KeyInputTest, ExtendedKeysComeAsZeroThenTheirScanCodeWithoutWaiting) {
  struct Case {
    std::string keys;
    bool chat_allowed;
    char scan_code;
  };
  // The s suffix keeps the leading NUL; a plain literal made into a std::string would stop there
  // and be empty.
  const Case cases[] = {
      {"\0\x3B"s, true, 0x3B},   // F1
      {"\0\x48"s, true, 0x48},   // cursor up
      {"\0\x2E"s, false, 0x2E},  // Alt-C before the session allows the chat
  };
  for (const Case& c : cases) {
    StartSession(Line::kRemote, true);
    Session.ChatAllowed = c.chat_allowed;
    SysopTypes(c.keys);
    EXPECT_EQ(GetKey(), '\0');
    EXPECT_FALSE(door::KeyWaiting()) << "a held-back scan code is not a waiting key";
    // Counted after KeyWaiting has run, so that the second GetKey alone is measured: it hands out
    // the held-back code with no carrier test and no sleep.
    const int carrier_tests = port.Count("PortCarrier");
    const int sleeps = clock.Sleeps();
    EXPECT_EQ(GetKey(), c.scan_code);
    EXPECT_EQ(port.Count("PortCarrier"), carrier_tests);
    EXPECT_EQ(clock.Sleeps(), sleeps);
    EXPECT_FALSE(Session.KeyPending);
  }
}

TEST_F(KeyInputTest, TheSysopsKeyComesFirstAndNeitherSideIsLost) {
  StartSession(Line::kRemote, true);
  CallerTypes("r");
  SysopTypes("l");
  EXPECT_EQ(GetKey(), 'l');
  EXPECT_FALSE(Session.KeyFromRemote);
  EXPECT_EQ(GetKey(), 'r');
  EXPECT_TRUE(Session.KeyFromRemote);
}

TEST_F(KeyInputTest, AltHActsAtOnceWhileTheCallerFloodsTheLine) {
  StartSession(Line::kRemote, true);
  const std::string flood(100000, 'x');
  CallerTypes(flood);
  SysopTypes("\0\x23"s);
  std::string keys;
  // The loop has no exit of its own; only the program end thrown by GetKey leaves it. The keys are
  // captured by reference, so what was taken before that can still be checked.
  EXPECT_EQ(ExitCodeOf([&] {
              for (;;) keys += GetKey();
            }),
            0);
  EXPECT_TRUE(port.dtr_dropped);
  EXPECT_TRUE(Session.HungUp);
  // Only what came before the sysop's key was taken; the rest of the flood stays unread.
  EXPECT_EQ(keys, "");
  EXPECT_EQ(port.BytesLeft(), flood.size());
}

TEST_F(KeyInputTest, TheWaitSleepsUntilAKeyComes) {
  StartSession(Line::kRemote, true);
  CallerTypesAt(2500, "x");
  EXPECT_EQ(GetKey(), 'x');
  // The wait wakes on the key itself, not on the next whole second. Waking at 1000, 2000 and 2500
  // takes three sleeps, and the limit of four leaves one spare.
  EXPECT_EQ(clock.MonotonicMs(), 2500u);
  EXPECT_LE(clock.Sleeps(), 4);
}

TEST_F(KeyInputTest, WhatWasWrittenIsShownAndSentBeforeTheWait) {
  StartSession(Line::kRemote, true);
  door::SendRaw("hello");
  SysopTypesAt(5000, "k");
  const int flushes = console.Flushes();
  EXPECT_EQ(GetKey(), 'k');
  // The search for the flush begins at the send, so an earlier flush does not count; with no send
  // at all both searches stop at the end and the check fails.
  const auto send = std::find(port.calls.begin(), port.calls.end(), "PortSend");
  EXPECT_NE(std::find(send, port.calls.end(), "PortFlush"), port.calls.end());
  EXPECT_GT(console.Flushes(), flushes);
}

TEST_F(KeyInputTest, AltCOpensTheChatAndTheWaitGoesOnAfterIt) {
  StartSession(Line::kRemote, true);
  // The first Alt-C opens the chat, "hi" is typed in it and goes to the caller, and the second
  // Alt-C closes it. Only the A is left for GetKey to return.
  SysopTypes("\0\x2E"s + "hi" + "\0\x2E"s + "A");
  EXPECT_EQ(GetKey(), 'A');
  EXPECT_FALSE(Session.InChat);
  EXPECT_FALSE(Session.ChatEndRequest);
  EXPECT_NE(Sent().find("hi"), std::string::npos);
}

TEST_F(KeyInputTest, AltHDropsTheLineAndTheCarrierWatchEndsTheDoor) {
  StartSession(Line::kRemote, true);
  SysopTypes("\0\x23"s);
  EXPECT_EQ(ExitCodeOf([] { GetKey(); }), 0);
  EXPECT_TRUE(port.dtr_dropped);
  // One second is spent on the hang-up. The end then looks like that of a lost carrier, with
  // HungUp set and the message kept off the line.
  EXPECT_EQ(clock.Delays(), std::vector<uint32_t>{1000});
  EXPECT_TRUE(Session.HungUp);
  EXPECT_TRUE(RowsShow("User Hung up!  Returning to BBS!"));
  EXPECT_EQ(Sent(), "");
}

TEST_F(KeyInputTest, AltHInALocalSessionOnlyWaits) {
  StartSession(Line::kLocal, true);
  SysopTypes("\0\x23"s);
  SysopTypesAt(3000, "k");
  EXPECT_EQ(GetKey(), 'k');
  EXPECT_EQ(clock.Delays(), std::vector<uint32_t>{1000});
  EXPECT_TRUE(port.calls.empty());
}

TEST_F(KeyInputTest, CarrierLossEndsTheDoorWithTheMessageOnTheLocalScreenOnly) {
  StartSession(Line::kRemote, true);
  port.carrier = false;
  CallerTypes("x");
  EXPECT_EQ(ExitCodeOf([] { GetKey(); }), 0);
  EXPECT_TRUE(Session.HungUp);
  EXPECT_TRUE(RowsShow("User Hung up!  Returning to BBS!"));
  EXPECT_TRUE(port.sends.empty());
  // The byte is there but is not read, so the carrier is tested before the port is asked for a
  // key.
  EXPECT_EQ(port.Count("PortReadChar"), 0);
}

TEST_F(KeyInputTest, HangUpAndTerminationSignalsEndTheWait) {
  struct Case {
    platform::EndSignal signal;
    bool hung_up;
  };
  for (const Case& c :
       {Case{platform::EndSignal::kHangUp, true}, Case{platform::EndSignal::kTerminate, false}}) {
    for (Line line : {Line::kRemote, Line::kLocal}) {
      StartSession(line, true);
      SysopTypesAt(clock.MonotonicMs() + kHoursLater, "late");
      console.Signal(c.signal);
      EXPECT_EQ(ExitCodeOf([] { GetKey(); }), 0);
      EXPECT_EQ(Session.HungUp, c.hung_up);
      // The hang-up cases run first, so for the termination cases this holds only if StartSession
      // has cleared the old message from the rows.
      EXPECT_EQ(RowsShow("User Hung up!  Returning to BBS!"), c.hung_up);
      EXPECT_EQ(Sent(), "");
      console.GetKeyboard().DiscardWaiting();
    }
  }
  // A display stops at the signal too.
  StartSession(Line::kRemote, true);
  console.Signal(platform::EndSignal::kHangUp);
  EXPECT_EQ(ExitCodeOf([] { door::KeyWaitingRaw(); }), 0);
}

TEST_F(KeyInputTest, LocalSessionNeverLooksAtThePort) {
  StartSession(Line::kLocal, true);
  port.carrier = false;
  CallerTypes("x");
  SysopTypesAt(5000, "a");
  SysopTypesAt(kHoursLater, "late");  // the keyboard stays open
  EXPECT_EQ(GetKey(), 'a');
  EXPECT_FALSE(door::KeyWaiting());
  EXPECT_EQ(ExitCodeOf([] { GetKey(); }), 0);  // the idle limit
  EXPECT_TRUE(port.calls.empty());
}

TEST_F(KeyInputTest, NoKeyForTheIdleLimitEndsTheDoor) {
  for (Line line : {Line::kRemote, Line::kLocal}) {
    StartSession(line, true);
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

TEST_F(KeyInputTest, TheIdleLineReachesTheCallerInItsColours) {
  StartSession(Line::kRemote, true);
  Session.IdleMinutes = 1;
  EXPECT_EQ(ExitCodeOf([] { GetKey(); }), 0);
  EXPECT_EQ(Sent(),
            "\r\n\x1b[40m\x1b[1;31mNo activity in \x1b[1;36m1\x1b[1;31m minutes - quitting!\r\n");
}

TEST_F(KeyInputTest, AKeyBeforeTheLimitStartsTheNextWaitAfresh) {
  StartSession(Line::kRemote, true);
  SysopTypesAt(299000, "a");
  // Due 299000 ms after the first key: within a fresh limit of 300000, but beyond one still
  // counted from the start. The third wait begins at 598000 and ends at about 898000.
  SysopTypesAt(598000, "b");
  EXPECT_EQ(GetKey(), 'a');
  EXPECT_EQ(GetKey(), 'b');
  EXPECT_EQ(ExitCodeOf([] { GetKey(); }), 0);
  EXPECT_LT(clock.MonotonicMs(), 899000u);
}

TEST_F(KeyInputTest, TheEndOfTheKeysEndsALocalSessionButNotARemoteOne) {
  StartSession(Line::kLocal, true);
  SysopTypes("a");
  EXPECT_EQ(GetKey(), 'a');
  EXPECT_EQ(ExitCodeOf([] { GetKey(); }), platform::kEndOfKeysExitCode);
  EXPECT_EQ(clock.MonotonicMs(), 0u);  // at once, not at the idle limit

  // Standard input at /dev/null, as BBSes start socket doors: the caller is still served.
  StartSession(Line::kRemote, true);
  CallerTypesAt(10000, "c");
  EXPECT_EQ(GetKey(), 'c');
}

TEST_F(KeyInputTest, TheStatusLineStaysCurrentWhileTheDoorWaits) {
  StartSession(Line::kRemote, true);
  ShowStatusLine(10);
  EXPECT_NE(Row(25).find("10 mins"), std::string::npos);
  SysopTypesAt(clock.MonotonicMs() + 150000, "k");
  EXPECT_EQ(GetKey(), 'k');
  // 150000 ms are two and a half minutes; the two whole ones taken from 10 leave 8, padded to two
  // places.
  EXPECT_NE(Row(25).find("8  mins"), std::string::npos) << Row(25);
}

TEST_F(KeyInputTest, TheTimeLimitEndsAWait) {
  StartSession(Line::kRemote, true);
  ShowStatusLine(2);
  const uint64_t start = clock.MonotonicMs();
  EXPECT_EQ(ExitCodeOf([] { GetKey(); }), 0);
  // Two minutes are 120000 ms, and one more second is allowed for noticing. The idle limit of five
  // minutes is still far off.
  EXPECT_LE(clock.MonotonicMs() - start, 121000u);
  EXPECT_NE(Sent().find("You ran out of time!"), std::string::npos);
}

TEST_F(KeyInputTest, KeyWaitingLooksAtBothSides) {
  struct Case {
    Line line;
    std::string caller, sysop;
    bool expected;
  };
  const Case cases[] = {
      {Line::kRemote, "c", "", true}, {Line::kRemote, "", "s", true},
      {Line::kRemote, "", "", false}, {Line::kLocal, "c", "", false},
      {Line::kLocal, "", "s", true},
  };
  for (const Case& c : cases) {
    StartSession(c.line, true);
    CallerTypes(c.caller);
    SysopTypes(c.sysop);
    EXPECT_EQ(door::KeyWaitingRaw(), c.expected) << c.caller << c.sysop;
    EXPECT_EQ(door::KeyWaiting(), c.expected) << c.caller << c.sysop;
    // Whatever was left unread is thrown away here, so that the caller's key cannot turn up in a
    // later case.
    port = test_support::FakePort{};
    console.GetKeyboard().DiscardWaiting();
  }
}

TEST_F(KeyInputTest, KeyWaitingRenewsTheStatusLineAndChecksTheIdleLimit) {
  StartSession(Line::kRemote, true);
  ShowStatusLine(10);
  clock.Advance(61000);
  door::MarkActivity();
  EXPECT_FALSE(door::KeyWaiting());
  EXPECT_NE(Row(25).find("9  mins"), std::string::npos) << Row(25);

  clock.Advance(300000);
  // Five minutes have passed since MarkActivity, yet the raw form just answers; KeyWaiting is the
  // one that enforces the idle limit. Only about six of the ten allowed minutes are used, so the
  // time limit plays no part.
  EXPECT_FALSE(door::KeyWaitingRaw());
  EXPECT_EQ(ExitCodeOf([] { door::KeyWaiting(); }), 0);
}

TEST(IntToTextTest, DecimalWithoutFillAndLeftInNumberText) {
  // The last two are the ends of the int16_t range. 32768 does not fit in that type, so the lowest
  // value has no positive counterpart in it.
  const std::pair<int16_t, std::string> cases[] = {
      {5, "5"}, {-12, "-12"}, {0, "0"}, {32767, "32767"}, {-32768, "-32768"}};
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(door::IntToText(value), text);
    EXPECT_EQ(Session.NumberText, text);
  }
}

}  // namespace
