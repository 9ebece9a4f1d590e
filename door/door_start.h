// The beginning and the end of a door session: the load-time initialisation, DoorStart and the
// exit handler that gives the caller back to the BBS.
#pragma once

namespace door {

// The record as the program is loaded: zero-filled, then the load values (port 1, no
// multitasker, the emulation's white on black, the status line's yellow on magenta, an idle limit
// of 5 minutes, "door.cfg") and the activity clock. The local console becomes white on black. A
// door program's main calls it once, after the console is set up and before anything else.
void DoorLoadInit();

// Starts the session: exit handler, configuration and command line, local screen, start time,
// drop file or local log-in, port, colours, status line. Ends the program with exit code 1 on a
// start-up error, and so, with a line on standard error and in the system log, when the session
// is local and the console is not on a terminal. The port backend is installed before
// (InstallPort).
void DoorStart();

// Runs at every program end once DoorStart has registered it: resets the caller's colours, waits
// for the port's transmit buffer to empty and releases the port without dropping DTR, restores
// the underline cursor, and hands over to the handler registered before.
void DoorExitHandler();

// What a door program adds to every session of its node: opened at the end of DoorStart, once the
// node is known, and closed by the exit handler after the caller's line is given back (the
// sysop's monitor, door/monitor/node_monitor.h). No service unless the program sets one; it stays
// set across DoorLoadInit.
struct NodeService {
  void (*open)() = nullptr;
  void (*close)() = nullptr;
};
void SetNodeService(const NodeService& service);

}  // namespace door
