#include "door/key_wait.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "door/caller_hang_up.h"
#include "door/door_session.h"
#include "door/idle_limit.h"
#include "door/line/port.h"
#include "door/status_line_renewal.h"
#include "door/sysop_hot_keys.h"
#include "door/wait_companion.h"
#include "platform/console/console.h"
#include "platform/files/program_exit.h"
#include "platform/system/clock.h"

namespace door {

namespace {

// The scan code goes back for the next GetKey; this one returns the 0 before it.
char HoldBack(uint8_t scan_code) {
  Session.PendingKey = static_cast<char>(scan_code);
  Session.KeyPending = true;
  return '\0';
}

// A local extended key: a hot key acts (and may give a key or none); any other returns its 0 now
// and its scan code at the next call.
std::optional<char> ExtendedKey(uint8_t scan_code) {
  switch (RunHotKey(scan_code)) {
    case HotKeyOutcome::kActed:
      return std::nullopt;
    case HotKeyOutcome::kScanCodeIsTheKey:
      return static_cast<char>(scan_code);
    case HotKeyOutcome::kNoHotKey:
      break;
  }
  return HoldBack(scan_code);
}

// One look at both sides. The sysop's key is taken first, so that the hot keys act however busy
// the caller's line is; the caller's byte waiting at the same time stays in the port for the next
// call, so neither is lost.
std::optional<char> TakeKey() {
  platform::Keyboard& keyboard = platform::TheKeyboard();
  if (keyboard.KeyByteWaiting()) {
    const char key = keyboard.ReadKey();
    if (key != '\0' || !keyboard.KeyByteWaiting()) return key;
    return ExtendedKey(static_cast<uint8_t>(keyboard.ReadKey()));
  }
  if (!Session.LocalMode && ThePort().PortCharReady()) {
    Session.KeyFromRemote = true;
    return ThePort().PortReadChar();
  }
  return std::nullopt;
}

// Sleeps until a key from either side or the nearest deadline: the next status line renewal or
// the idle limit.
void SleepForKey() {
  const uint64_t now = platform::CurrentClock().MonotonicMs();
  WaitForInputUntil(std::min(NextRenewalMs(now), IdleDeadlineMs()));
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
    EndOnEndSignal();
    EndOnCarrierLoss();
    const std::optional<char> key = TakeKey();
    CountKeyWaitLook();
    if (key) return *key;
    CheckIdle();
    SleepForKey();
  }
}

bool KeyWaiting() {
  DrawStatusLineIfOn();
  const bool waiting = KeyWaitingRaw();
  if (!waiting) CheckIdle();
  return waiting;
}

bool KeyWaitingRaw() {
  // A display in progress stops at once when the session is to end.
  EndOnEndSignal();
  if (!Session.LocalMode && ThePort().PortCharReady()) return true;
  return platform::TheKeyboard().KeyByteWaiting();
}

bool BufferedKeyWaiting() {
  EndOnEndSignal();
  if (!Session.LocalMode && ThePort().HasBufferedInput()) return true;
  return platform::TheKeyboard().DecodedKeyByteWaiting();
}

void WaitForInputUntil(uint64_t deadline_ms) {
  platform::Keyboard& keyboard = platform::TheKeyboard();
  // In a local session the keyboard is the only side: once its keys have ended, none can come.
  if (Session.LocalMode && !keyboard.KeyByteWaiting() && keyboard.AtEndOfInput()) {
    platform::Halt(platform::kEndOfKeysExitCode);
  }
  platform::TheConsole().Flush();
  if (!Session.LocalMode) ThePort().PortFlush();
  const std::vector<platform::InputSource*> sources =
      Session.LocalMode ? WaitSources({}) : WaitSources({&ThePort()});
  keyboard.WaitForInput(sources, deadline_ms);
  ServeWaitCompanion();
}

}  // namespace door
