/*
 * Turns the scan code of a local extended key into an action and tells the wait that read it how
 * to go on. The chat's state lies in Session, where key waits nested in the chat find it.
 */
#include "door/sysop_hot_keys.h"

#include "door/door_session.h"
#include "door/line/port.h"
#include "platform/console/console.h"
#include "platform/system/clock.h"

namespace door {

namespace {

constexpr uint32_t kHangUpWaitMs = 1000;

void (*sysop_chat)() = nullptr;

HotKeyOutcome ChatHotKey() {
  if (!Session.ChatAllowed) return HotKeyOutcome::kNoHotKey;
  if (Session.InChat) {
    Session.ChatEndRequest = true;
    return HotKeyOutcome::kScanCodeIsTheKey;
  }
  // Set before the call, since the chat's own key waits can come back here: a second Alt-C must
  // end this chat, not open another inside it.
  Session.InChat = true;
  if (sysop_chat != nullptr) sysop_chat();
  Session.InChat = false;
  return HotKeyOutcome::kActed;  // the chat returns nothing to the door
}

HotKeyOutcome HangUpHotKey() {
  if (!Session.LocalMode) ThePort().PortDropDtr();
  platform::CurrentClock().Delay(kHangUpWaitMs);
  return HotKeyOutcome::kActed;
}

}  // namespace

void SetSysopChat(void (*chat)()) {
  sysop_chat = chat;
}

HotKeyOutcome RunHotKey(uint8_t scan_code) {
  switch (scan_code) {
    case kAltCScanCode:
      return ChatHotKey();
    case kAltHScanCode:
      return HangUpHotKey();
    default:
      return HotKeyOutcome::kNoHotKey;
  }
}

void RunWaitingHangUpKey() {
  if (platform::TheKeyboard().TakeExtendedKey(kAltHScanCode)) HangUpHotKey();
}

}  // namespace door
