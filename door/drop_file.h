// The drop file that the BBS writes for the door (DOOR.SYS, DORINFOn.DEF or DOOR32.SYS), or,
// without one, a local log-in on the sysop's console: the step of DoorStart that says who the
// caller is and where.
#pragma once

namespace door {

// By DropFileType a local log-in, DOOR.SYS, DORINFO or DOOR32.SYS; a drop-file session is remote
// when the /C option names the caller's line; then the port number counted from 0 (a local
// session ends with -1), the names upper-cased and node 0 made 1. The /F option, when given, is
// the drop file's path; otherwise the file is looked for in DropFileDir.
void ReadDropFile();

}  // namespace door
