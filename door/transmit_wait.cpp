#include "door/transmit_wait.h"

#include <algorithm>

#include "door/caller_hang_up.h"
#include "door/idle_limit.h"
#include "door/line/port.h"
#include "door/status_line_renewal.h"
#include "door/sysop_hot_keys.h"
#include "door/wait_companion.h"
#include "platform/console/console.h"
#include "platform/system/clock.h"

namespace door {

namespace {

// The port's room for output as a wake-up of its own: while output waits, the caller's input
// must not wake the door, which leaves it in the port.
class TransmitRoom : public platform::InputSource {
 public:
  bool HasBufferedInput() override { return false; }
  int PollDescriptor() override { return -1; }
  int PollOutputDescriptor() override { return ThePort().PollOutputDescriptor(); }
};

}  // namespace

void WaitForTransmitRoom() {
  EndOnEndSignal();
  RunWaitingHangUpKey();
  EndOnCarrierLoss();
  const uint64_t now = platform::CurrentClock().MonotonicMs();
  RenewStatusLineIfDue(now);
  CheckIdle();
  TransmitRoom room;
  platform::TheKeyboard().WaitForNewInput(WaitSources({&room}),
                                          std::min(NextRenewalMs(now), IdleDeadlineMs()));
  ServeWaitCompanion();
}

}  // namespace door
