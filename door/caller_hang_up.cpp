/*
 * Ends the program when the console has noted an end signal or a remote session's carrier is gone,
 * so both functions return only while the session may go on.
 */
#include "door/caller_hang_up.h"

#include "door/door_session.h"
#include "door/line/port.h"
#include "platform/console/console.h"
#include "platform/files/program_exit.h"

namespace door {

namespace {

[[noreturn]] void EndForHangUp() {
  // Straight onto the local screen: the caller is gone.
  platform::TheScreen().Write("\r\nUser Hung up!  Returning to BBS!\r\n");
  Session.HungUp = true;
  platform::Halt(0);
}

}  // namespace

void EndOnEndSignal() {
  switch (platform::TheConsole().TakeEndSignal()) {
    case platform::EndSignal::kHangUp:
      // No break is needed here, because EndForHangUp does not return.
      EndForHangUp();
    case platform::EndSignal::kTerminate:
      platform::Halt(0);
    case platform::EndSignal::kNone:
      break;
  }
}

void EndOnCarrierLoss() {
  if (!Session.LocalMode && !ThePort().PortCarrier()) EndForHangUp();
}

}  // namespace door
