// The demo door directory (demo/door) visited as the sysop first tries it: a local session that
// logs in, passes the intro, quits at the menu and leaves through the closing screen.
#pragma once

#include <string>

#include "tests/e2e/door_terminal.h"

namespace e2e {

// Drives `door`, started in a copy of the demo door directory, through the visit. Empty when every
// screen came up with none of the demo's files missing and the door ended with exit code 0; else
// what went wrong, with the screen as it stood.
std::string VisitDemoDoor(DoorTerminal& door);

}  // namespace e2e
