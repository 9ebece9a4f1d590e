// The monitor of this program's door session: a socket in the monitor directory through which the
// sysop watches the node's local screen and types on its local keyboard from any terminal
// (door/monitor/monitor_watch.h). DoorStart opens it once the node is known, the exit handler
// closes it at every end of the session.
#pragma once

#include <string_view>

namespace door::monitor {

// From now on DoorStart opens a monitor (as the session's node service, door/door_start.h).
// `program` is the door's command name, which names the monitor directory and starts the notes on
// standard error. Without this call (tests, other door programs) no monitor is opened.
void EnableMonitor(std::string_view program);

// Opens the monitor of Session.NodeNumber. When it cannot be had (the directory is not safe to
// use, a live door of the same node holds the socket, the socket cannot be made) the door runs
// without one and says why in one line on standard error (unless standard error shares a terminal
// with the screen or the caller).
void OpenMonitor();

// The session has ended: the watchers get the last screen and the end, the socket goes.
void CloseMonitor();

}  // namespace door::monitor
