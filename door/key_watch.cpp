/*
 * Tries the free check before the rationed one.
 */
#include "door/key_watch.h"

#include "door/key_wait.h"
#include "platform/system/clock.h"

namespace door {

bool KeyWatch::KeyWaitingThrottled() {
  if (BufferedKeyWaiting()) return true;
  const uint64_t now = platform::CurrentClock().MonotonicMs();
  // An empty asked_ms_ equals no time, so the first call asks.
  if (asked_ms_ == now) return false;
  asked_ms_ = now;
  return KeyWaitingRaw();
}

}  // namespace door
