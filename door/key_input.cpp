#include "door/key_input.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "door/door_session.h"
#include "door/line/port.h"
#include "door/output_writer.h"
#include "platform/console/console.h"
#include "platform/files/program_exit.h"
#include "platform/system/clock.h"
#include "shared/number_text.h"

namespace door {

namespace {

constexpr uint32_t kHangUpWaitMs = 1000;
constexpr uint8_t kAltH = 0x23;

// The key wait sleeps in the platform's wait instead of polling. A pass of the loop below is one
// look at the carrier, the port and the keyboard, made once on entry and once after every
// wake-up; KeyPollCount counts those passes. The status line (with the time limit) is renewed,
// and the time slice given back, every kPassesPerRenewal passes as before, and in any case once
// kRenewalIntervalMs has passed: the wait's deadline is the next renewal, so an idle door wakes
// once a second to keep the minutes current and the time limit and idle limit on time.
constexpr int16_t kPassesPerRenewal = 1000;
constexpr uint64_t kRenewalIntervalMs = 1000;

WaitCompanion* wait_companion = nullptr;

// The sources of a wait: `own` and the companion's, which sees the screen as just drawn.
std::vector<platform::InputSource*> SourcesWithCompanion(
    std::initializer_list<platform::InputSource*> own) {
  std::vector<platform::InputSource*> sources(own);
  if (wait_companion != nullptr) {
    wait_companion->Drawn();
    const std::span<platform::InputSource* const> more = wait_companion->WakeSources();
    sources.insert(sources.end(), more.begin(), more.end());
  }
  return sources;
}

void ServeCompanion() {
  if (wait_companion != nullptr) wait_companion->Woken();
}

// The parts built on key input, as installed.
KeyInputParts parts;

void DrawStatusLineNow() {
  if (parts.draw_status_line != nullptr) parts.draw_status_line();
}

// When the status line is next due, on the current clock's monotonic time.
uint64_t next_renewal_ms = 0;
// When the current wait began, on the monotonic clock: the idle limit counts real time, whatever
// the time of day does (midnight, daylight saving time, a clock set back or forward).
uint64_t activity_mark_ms = 0;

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

// SIGHUP is the line hung up; SIGTERM ends the session through the exit procedure, as an end of
// its own.
void ActOnEndSignal() {
  switch (platform::TheConsole().TakeEndSignal()) {
    case platform::EndSignal::kHangUp:
      EndOnCarrierLoss();
    case platform::EndSignal::kTerminate:
      platform::Halt(0);
    case platform::EndSignal::kNone:
      break;
  }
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
  if (parts.sysop_chat != nullptr) parts.sysop_chat();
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
    {0x2E, ChatHotKey},     // Alt-C
    {kAltH, HangUpHotKey},  // Alt-H
};

// A local extended key: a hot key acts (and may give a key or none); any other returns its 0 now
// and its scan code at the next call.
std::optional<char> ExtendedKey(uint8_t scan_code) {
  for (const HotKey& hot_key : kHotKeys) {
    if (hot_key.scan_code == scan_code) return hot_key.run(scan_code);
  }
  return HoldBack(scan_code);
}

// One look at both sides. The sysop's key is taken first, so that the hot keys act however busy
// the caller's line is; the caller's byte waiting at the same time stays in the port for the next
// call, so neither is lost.
std::optional<char> TakeKey() {
  platform::Keyboard& keyboard = platform::TheKeyboard();
  if (keyboard.KeyPressed()) {
    const char key = keyboard.ReadKey();
    if (key != '\0' || !keyboard.KeyPressed()) return key;
    return ExtendedKey(static_cast<uint8_t>(keyboard.ReadKey()));
  }
  if (!Session.LocalMode && ThePort().PortCharReady()) {
    Session.KeyFromRemote = true;
    return ThePort().PortReadChar();
  }
  return std::nullopt;
}

void RenewStatusLine(uint64_t now_ms) {
  if (Session.StatusLineOn) DrawStatusLineNow();
  Session.KeyPollCount = 0;
  next_renewal_ms = now_ms + kRenewalIntervalMs;
}

void CountPass() {
  ++Session.KeyPollCount;
  const uint64_t now = platform::CurrentClock().MonotonicMs();
  if (Session.KeyPollCount < kPassesPerRenewal && now < RenewalDue(now)) return;
  RenewStatusLine(now);
}

// When the idle limit of the current wait is reached, on the monotonic clock.
uint64_t IdleDeadline() {
  return activity_mark_ms +
         60000 * static_cast<uint64_t>(std::max<int16_t>(Session.IdleMinutes, 0));
}

// The port's room for output as a wake-up of its own: while output waits, the caller's input
// must not wake the door, which leaves it in the port.
class TransmitRoom : public platform::InputSource {
 public:
  bool HasBufferedInput() override { return false; }
  int PollDescriptor() override { return -1; }
  int PollOutputDescriptor() override { return ThePort().PollOutputDescriptor(); }
};

// Sleeps until a key from either side or the nearest deadline: the next status line renewal or
// the idle limit.
void WaitForKey() {
  const uint64_t now = platform::CurrentClock().MonotonicMs();
  WaitForInputUntil(std::min(RenewalDue(now), IdleDeadline()));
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
    ActOnEndSignal();
    if (!Session.LocalMode && !ThePort().PortCarrier()) EndOnCarrierLoss();
    const std::optional<char> key = TakeKey();
    CountPass();
    if (key) return *key;
    CheckIdle();
    WaitForKey();
  }
}

void WaitForInputUntil(uint64_t deadline_ms) {
  platform::Keyboard& keyboard = platform::TheKeyboard();
  // In a local session the keyboard is the only side: once its keys have ended, none can come.
  if (Session.LocalMode && !keyboard.KeyPressed() && keyboard.AtEndOfInput()) {
    platform::Halt(platform::kEndOfKeysExitCode);
  }
  platform::TheConsole().Flush();
  if (!Session.LocalMode) ThePort().PortFlush();
  const std::vector<platform::InputSource*> sources =
      Session.LocalMode ? SourcesWithCompanion({}) : SourcesWithCompanion({&ThePort()});
  keyboard.WaitForInput(sources, deadline_ms);
  ServeCompanion();
}

void WaitForTransmitRoom() {
  ActOnEndSignal();
  platform::Keyboard& keyboard = platform::TheKeyboard();
  // The sysop's other keys wait for the door's next key wait.
  if (keyboard.TakeExtendedKey(kAltH)) HangUpHotKey(kAltH);
  if (!Session.LocalMode && !ThePort().PortCarrier()) EndOnCarrierLoss();
  const uint64_t now = platform::CurrentClock().MonotonicMs();
  if (now >= RenewalDue(now)) RenewStatusLine(now);
  CheckIdle();
  TransmitRoom room;
  keyboard.WaitForNewInput(SourcesWithCompanion({&room}),
                           std::min(RenewalDue(now), IdleDeadline()));
  ServeCompanion();
}

void SetWaitCompanion(WaitCompanion* companion) {
  wait_companion = companion;
}

void SetKeyInputParts(const KeyInputParts& installed) {
  parts = installed;
}

bool KeyWaiting() {
  if (Session.StatusLineOn) DrawStatusLineNow();
  const bool waiting = KeyWaitingRaw();
  if (!waiting) CheckIdle();
  return waiting;
}

bool KeyWaitingRaw() {
  // A display in progress stops at once when the session is to end.
  ActOnEndSignal();
  if (!Session.LocalMode && ThePort().PortCharReady()) return true;
  return platform::TheKeyboard().KeyPressed();
}

bool KeyKnownWaiting() {
  ActOnEndSignal();
  if (!Session.LocalMode && ThePort().HasBufferedInput()) return true;
  return platform::TheKeyboard().KeyKnown();
}

void CheckIdle() {
  if (platform::CurrentClock().MonotonicMs() < IdleDeadline()) return;
  NewLine();
  PipeWriteLn("|16|12No activity in |11" + IntToText(Session.IdleMinutes) +
              "|12 minutes - quitting!");
  platform::Halt(0);
}

void MarkActivity() {
  activity_mark_ms = platform::CurrentClock().MonotonicMs();
}

int32_t IdleSeconds() {
  return static_cast<int32_t>((platform::CurrentClock().MonotonicMs() - activity_mark_ms) / 1000);
}

std::string IntToText(int16_t value) {
  Session.NumberText = shared::IntToText(value);
  return Session.NumberText;
}

}  // namespace door
