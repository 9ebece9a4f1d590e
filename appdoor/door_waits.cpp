#include "appdoor/door_waits.h"

#include "door/door_session.h"
#include "door/key_wait.h"
#include "door/line/port.h"
#include "platform/console/console.h"
#include "platform/system/clock.h"

namespace appdoor {

namespace {

// The longest sleep between two looks at KeyWaiting: the status line's minutes and the idle limit
// need no finer steps.
constexpr uint64_t kLookIntervalMs = 1000;

void FlushToCaller() {
  if (!door::Session.LocalMode) door::ThePort().PortFlush();
}

}  // namespace

void DoorPause(uint32_t milliseconds) {
  FlushToCaller();
  platform::Delay(milliseconds);
}

void WaitUntilKeyWaiting() {
  while (!door::KeyWaiting()) {
    door::WaitForInputUntil(platform::CurrentClock().MonotonicMs() + kLookIntervalMs);
  }
}

}  // namespace appdoor
