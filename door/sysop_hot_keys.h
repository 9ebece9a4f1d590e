// The sysop's hot keys, extended keys of the local keyboard that act inside the door's waits
// instead of reaching the door program: Alt-C opens the sysop chat (inside the chat it asks the
// chat to end), Alt-H hangs the caller up. The chat is reached through a hook, since it is built
// on the key wait; the load-time initialisation installs the runtime's own (SysopChat).
#pragma once

#include <cstdint>

namespace door {

inline constexpr uint8_t kAltCScanCode = 0x2E;
inline constexpr uint8_t kAltHScanCode = 0x23;

// The chat that Alt-C opens; nullptr for none.
void SetSysopChat(void (*chat)());

// What a local extended key leaves to the wait that read it.
enum class HotKeyOutcome {
  kNoHotKey,         // an ordinary extended key (so is Alt-C before the session allows a chat)
  kActed,            // the hot key has acted; the wait goes on
  kScanCodeIsTheKey  // Alt-C inside the chat: the wait returns the scan code, which the chat drops
};

// Runs the hot key of `scan_code`, if it is one now. Alt-C outside the chat runs the chat, with
// InChat set meanwhile; inside it, sets ChatEndRequest. Alt-H lowers DTR in a remote session, so
// that the modem hangs up and the carrier watch ends the door (door/caller_hang_up.h), and waits a
// second; DTR stays down.
HotKeyOutcome RunHotKey(uint8_t scan_code);

// Takes Alt-H out of the keys waiting at the local keyboard and runs it, if it is there; the
// sysop's other keys stay waiting in their order. For a wait that leaves the keys for later.
void RunWaitingHangUpKey();

}  // namespace door
