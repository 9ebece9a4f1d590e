// The door's wait while its output waits for room on the caller's line (Port::SetTransmitWait): a
// caller who stopped reading. One look at the caller (door/caller_hang_up.h: the end signals and
// the carrier, which a line that takes nothing for long has lost), the sysop's Alt-H, the status
// line with the time limit and the idle limit, then a sleep until the line has room, the sysop
// types or the next deadline. The caller's keys stay in the port meanwhile, the sysop's other keys
// in the keyboard, for the door's next key wait.
#pragma once

namespace door {

void WaitForTransmitRoom();

}  // namespace door
