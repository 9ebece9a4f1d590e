// The sysop chat: a line chat between the sysop and the caller on one shared screen, the sysop's
// keys in light blue and the caller's in light red, with word wrap near the right edge. GetKey
// opens it on the sysop's Alt-C; ESC from either side or Alt-C again closes it.
#pragma once

namespace door {

// Runs one chat from its opening line to its closing line. Every key wait inside it is an
// ordinary GetKey wait, so carrier loss, the idle limit and the time limit can end the door here.
void SysopChat();

}  // namespace door
