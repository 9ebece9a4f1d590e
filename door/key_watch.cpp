#include "door/key_watch.h"

#include "door/key_input.h"
#include "platform/system/clock.h"

namespace door {

bool KeyWatch::KeyWaiting() {
  if (KeyKnownWaiting()) return true;
  const uint64_t now = platform::CurrentClock().MonotonicMs();
  if (asked_ms_ == now) return false;
  asked_ms_ = now;
  return KeyWaitingRaw();
}

}  // namespace door
