// DOOR32.SYS, the drop file of 11 lines: the kind of line and its handle, the rate, the caller's
// real name or handle, security level, minutes left, emulation and node.
#pragma once

namespace door {

// Reads DropFileDir + "DOOR32.SYS" into the session: a serial or telnet line is the descriptor
// its handle names (see DropFileLine), the real name is the handle when it is empty, minutes left
// are 999 at most, and the node counts unless /N gave one. Ends the program when the file cannot
// be opened or is cut short.
void ReadDoor32Sys();

}  // namespace door
