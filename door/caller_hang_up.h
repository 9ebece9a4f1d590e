// Where the door notices that its caller has gone, and how it ends then. The caller is gone when
// the port has lost its carrier (Port::PortCarrier): on a real line (door/line/line_port.h) DCD
// dropped on a line with modem control, the other side closed or hung up (a read finds the end,
// a write finds no reader), the line took none of its waiting output for 30 s, or the sysop's
// Alt-H hung up a line that cannot hang up itself. A SIGHUP, noted by the console from DoorStart
// on (platform::Console::NoteEndSignals), is the line hung up too. Either way the local screen
// shows "User Hung up!  Returning to BBS!", HungUp is set and the door ends with exit code 0,
// through the exit handler. A SIGTERM ends the door the same way but as an end of its own,
// without the line.
//
// The waits look here: every pass of GetKey (door/key_wait.h) both, every key check the end
// signals (so that a display stops at once), and the transmit wait (door/transmit_wait.h) both.
#pragma once

namespace door {

// Ends the door as above on a SIGHUP or SIGTERM noted since the last look; returns otherwise.
void EndOnEndSignal();

// In a remote session, ends the door as above when the port has lost its carrier; returns
// otherwise, and at once in a local session, whose port is never consulted.
void EndOnCarrierLoss();

}  // namespace door
