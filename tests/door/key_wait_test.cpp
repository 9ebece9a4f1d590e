/*
 * Checks how GetKey and KeyWaiting choose between the sysop's keyboard and the caller's line, and
 * how the wait passes the time. The tests script input for one or both sides against a fake clock
 * and port, make the calls, and then look at the keys returned, the session flags, the sleeps
 * counted and the port calls recorded. A local session must leave that list of calls empty.
 */
#include "door/key_wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "door/door_session.h"
#include "door/output_writer.h"
#include "platform/console/keyboard.h"
#include "tests/door/scripted_door_session.h"

namespace door_test {
namespace {

using namespace std::string_literals;
using door::GetKey;
using door::Session;

using KeyWaitTest = ScriptedDoorSession;

TEST_F(KeyWaitTest, ExtendedKeysComeAsZeroThenTheirScanCodeWithoutWaiting) {
  struct Case {
    std::string keys;
    bool chat_allowed;
    char scan_code;
  };
  // Each key is two bytes, the first a NUL; the s suffix stops the string from ending there.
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
    const int carrier_tests = port.Count("PortCarrier");
    const int sleeps = clock.Sleeps();
    EXPECT_EQ(GetKey(), c.scan_code);
    EXPECT_EQ(port.Count("PortCarrier"), carrier_tests);
    EXPECT_EQ(clock.Sleeps(), sleeps);
    EXPECT_FALSE(Session.KeyPending);
  }
}

TEST_F(KeyWaitTest, TheSysopsKeyComesFirstAndNeitherSideIsLost) {
  StartSession(Line::kRemote, true);
  // Queued before the sysop's key but returned after it: the side decides, not the order of
  // arrival.
  CallerTypes("r");
  SysopTypes("l");
  EXPECT_EQ(GetKey(), 'l');
  EXPECT_FALSE(Session.KeyFromRemote);
  EXPECT_EQ(GetKey(), 'r');
  EXPECT_TRUE(Session.KeyFromRemote);
}

TEST_F(KeyWaitTest, TheWaitSleepsUntilAKeyComes) {
  StartSession(Line::kRemote, true);
  CallerTypesAt(2500, "x");
  EXPECT_EQ(GetKey(), 'x');
  // Exactly 2500 means that the key ends the sleep; waiting out whole seconds would give 3000.
  EXPECT_EQ(clock.MonotonicMs(), 2500u);
  EXPECT_LE(clock.Sleeps(), 4);
}

TEST_F(KeyWaitTest, WhatWasWrittenIsShownAndSentBeforeTheWait) {
  StartSession(Line::kRemote, true);
  door::SendRaw("hello");
  SysopTypesAt(5000, "k");
  const int flushes = console.Flushes();
  EXPECT_EQ(GetKey(), 'k');
  const auto send = std::find(port.calls.begin(), port.calls.end(), "PortSend");
  EXPECT_NE(std::find(send, port.calls.end(), "PortFlush"), port.calls.end());
  EXPECT_GT(console.Flushes(), flushes);
}

TEST_F(KeyWaitTest, LocalSessionNeverLooksAtThePort) {
  StartSession(Line::kLocal, true);
  // Both would matter to a remote session, the lost carrier by ending it and the byte as a key;
  // here neither may be noticed.
  port.carrier = false;
  CallerTypes("x");
  SysopTypesAt(5000, "a");
  SysopTypesAt(kHoursLater, "late");  // the keyboard stays open
  EXPECT_EQ(GetKey(), 'a');
  EXPECT_FALSE(door::KeyWaiting());
  EXPECT_EQ(ExitCodeOf([] { GetKey(); }), 0);  // the idle limit
  EXPECT_TRUE(port.calls.empty());
}

TEST_F(KeyWaitTest, TheEndOfTheKeysEndsALocalSessionButNotARemoteOne) {
  StartSession(Line::kLocal, true);
  SysopTypes("a");
  EXPECT_EQ(GetKey(), 'a');
  // With no key left or due, a local wait could only run on to the idle limit, so it stops at once
  // with the exit code for that.
  EXPECT_EQ(ExitCodeOf([] { GetKey(); }), platform::kEndOfKeysExitCode);
  EXPECT_EQ(clock.MonotonicMs(), 0u);  // at once, not at the idle limit

  // Standard input at /dev/null, as BBSes start socket doors: the caller is still served.
  StartSession(Line::kRemote, true);
  CallerTypesAt(10000, "c");
  EXPECT_EQ(GetKey(), 'c');
}

TEST_F(KeyWaitTest, KeyWaitingLooksAtBothSides) {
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
    // KeyWaiting must still see the key after KeyWaitingRaw has looked, so looking takes nothing
    // from either side.
    EXPECT_EQ(door::KeyWaiting(), c.expected) << c.caller << c.sysop;
    port = test_support::FakePort{};
    console.GetKeyboard().DiscardWaiting();
  }
}

}  // namespace
}  // namespace door_test
