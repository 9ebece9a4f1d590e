#include "door/key_input.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "door/door_session.h"
#include "door/door_start.h"
#include "door/output_writer.h"
#include "door/port.h"
#include "door/status_line.h"
#include "door/sysop_chat.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/program_exit.h"
#include "shared/number_text.h"

namespace door {

namespace {

constexpr int32_t kSecondsPerDay = 24 * 3600;
constexpr uint32_t kHangUpWaitMs = 1000;

// The key wait sleeps in the platform's wait instead of polling. A pass of the loop below is one
// look at the carrier, the port and the keyboard, made once on entry and once after every
// wake-up; KeyPollCount counts those passes. The status line (with the time limit) is renewed,
// and the time slice given back, every kPassesPerRenewal passes as before, and in any case once
// kRenewalIntervalMs has passed: the wait's deadline is the next renewal, so an idle door wakes
// once a second to keep the minutes current and the time limit and idle limit on time.
constexpr int16_t kPassesPerRenewal = 1000;
constexpr uint64_t kRenewalIntervalMs = 1000;

// When the status line is next due, on the current clock's monotonic time.
uint64_t next_renewal_ms = 0;

// The renewal time, never more than one interval ahead (a clock swapped in for another keeps the
// line current as well).
uint64_t RenewalDue(uint64_t now_ms) {
  next_renewal_ms = std::min(next_renewal_ms, now_ms + kRenewalIntervalMs);
  return next_renewal_ms;
}

[[noreturn]] void EndOnCarrierLoss() {
  // Straight onto the local screen: the caller is gone.
  platform::TheScreen().Write("\r\nUser Hung up!  Returning to BBS!\r\n");
  Session.HungUp = true;
  platform::Halt(0);
}

// The scan code goes back for the next GetKey; this one returns the 0 before it.
char HoldBack(uint8_t scan_code) {
  Session.PendingKey = static_cast<char>(scan_code);
  Session.KeyPending = true;
  return '\0';
}

// Alt-C: opens the chat, or inside the chat asks it to end (the chat discards the key). Before
// the session allows a chat it is an ordinary extended key.
std::optional<char> ChatHotKey(uint8_t scan_code) {
  if (!Session.ChatAllowed) return HoldBack(scan_code);
  if (Session.InChat) {
    Session.ChatEndRequest = true;
    return static_cast<char>(scan_code);
  }
  Session.InChat = true;
  SysopChat();
  Session.InChat = false;
  return std::nullopt;  // the chat returns nothing to the door: the wait goes on
}

// Alt-H: DTR down, so that the modem hangs up; the carrier watch then ends the door. DTR stays
// down.
std::optional<char> HangUpHotKey(uint8_t) {
  if (!Session.LocalMode) ThePort().PortDropDtr();
  platform::CurrentClock().Delay(kHangUpWaitMs);
  return std::nullopt;
}

struct HotKey {
  uint8_t scan_code;
  std::optional<char> (*run)(uint8_t scan_code);
};

constexpr HotKey kHotKeys[] = {
    {0x2E, ChatHotKey},    // Alt-C
    {0x23, HangUpHotKey},  // Alt-H
};

// A local extended key: a hot key acts (and may give a key or none); any other returns its 0 now
// and its scan code at the next call.
std::optional<char> ExtendedKey(uint8_t scan_code) {
  for (const HotKey& hot_key : kHotKeys) {
    if (hot_key.scan_code == scan_code) return hot_key.run(scan_code);
  }
  return HoldBack(scan_code);
}

// One look at both sides. The caller's byte is taken first; a local key waiting at the same time
// stays for the next call, so neither is lost.
std::optional<char> TakeKey() {
  if (!Session.LocalMode && ThePort().PortCharReady()) {
    Session.KeyFromRemote = true;
    return ThePort().PortReadChar();
  }
  platform::Keyboard& keyboard = platform::TheKeyboard();
  if (!keyboard.KeyPressed()) return std::nullopt;
  const char key = keyboard.ReadKey();
  if (key != '\0' || !keyboard.KeyPressed()) return key;
  return ExtendedKey(static_cast<uint8_t>(keyboard.ReadKey()));
}

void CountPass() {
  ++Session.KeyPollCount;
  const uint64_t now = platform::CurrentClock().MonotonicMs();
  if (Session.KeyPollCount < kPassesPerRenewal && now < RenewalDue(now)) return;
  ReleaseTimeSlice();
  if (Session.StatusLineOn) DrawStatusLine();
  Session.KeyPollCount = 0;
  next_renewal_ms = now + kRenewalIntervalMs;
}

// When the idle limit of the current wait is reached, on the monotonic clock.
uint64_t IdleDeadline(uint64_t now_ms) {
  const int32_t left = 60 * static_cast<int32_t>(Session.IdleMinutes) - IdleSeconds();
  return left <= 0 ? now_ms : now_ms + static_cast<uint64_t>(left) * 1000;
}

// Sleeps until a key from either side or the nearest deadline: the next status line renewal or
// the idle limit.
void WaitForKey() {
  const uint64_t now = platform::CurrentClock().MonotonicMs();
  WaitForInputUntil(std::min(RenewalDue(now), IdleDeadline(now)));
}

}  // namespace

char GetKey() {
  if (Session.KeyPending) {
    Session.KeyPending = false;
    return Session.PendingKey;
  }
  Session.KeyFromRemote = false;
  MarkActivity();
  for (;;) {
    if (!Session.LocalMode && !ThePort().PortCarrier()) EndOnCarrierLoss();
    const std::optional<char> key = TakeKey();
    CountPass();
    if (key) return *key;
    CheckIdle();
    WaitForKey();
  }
}

void WaitForInputUntil(uint64_t deadline_ms) {
  platform::TheConsole().Flush();
  std::array<platform::InputSource*, 1> port{&ThePort()};
  std::span<platform::InputSource* const> others;
  if (!Session.LocalMode) {
    ThePort().PortFlush();
    others = port;
  }
  platform::TheKeyboard().WaitForInput(others, deadline_ms);
}

bool KeyWaiting() {
  if (Session.StatusLineOn) DrawStatusLine();
  const bool waiting = KeyWaitingRaw();
  if (!waiting) CheckIdle();
  return waiting;
}

bool KeyWaitingRaw() {
  if (!Session.LocalMode && ThePort().PortCharReady()) return true;
  return platform::TheKeyboard().KeyPressed();
}

void CheckIdle() {
  if (IdleSeconds() < 60 * static_cast<int32_t>(Session.IdleMinutes)) return;
  NewLine();
  PipeWriteLn("|16|12No activity in |11" + IntToText(Session.IdleMinutes) +
              "|12 minutes - quitting!");
  platform::Halt(0);
}

void MarkActivity() {
  Session.LastActivity = platform::CurrentClock().Now().SecondsOfDay();
}

int32_t IdleSeconds() {
  int32_t seconds = platform::CurrentClock().Now().SecondsOfDay() - Session.LastActivity;
  // A wait that began before midnight: the hours after it count on from 24.
  if (seconds < 0) seconds += kSecondsPerDay;
  return seconds;
}

std::string IntToText(int16_t value) {
  Session.NumberText = shared::IntToText(value);
  return Session.NumberText;
}

}  // namespace door
