// The drop file that the BBS writes for the door (DOOR.SYS, DORINFOn.DEF or DOOR32.SYS), or,
// without one, a local log-in on the sysop's console.
#pragma once

#include <string>
#include <string_view>

namespace door {

// The drop-file step of DoorStart: by DropFileType a local log-in, DOOR.SYS, DORINFO or
// DOOR32.SYS; a drop-file session is remote when the /C option names the caller's line; then the
// port number counted from 0 (a local session ends with -1), the names upper-cased and node 0
// made 1. The /F option, when given, is the drop file's path; otherwise the file is looked for in
// DropFileDir.
void ReadDropFile();

// Reads DropFileDir + "DOOR.SYS"; ends the program when it cannot be opened.
void ReadDoorSys();

// Reads DropFileDir + "DORINFO" + node + ".DEF", or when there is none, the DORINFO file under
// another name BBSes give it (one character from node 10 on: a hexadecimal digit, or "0" and the
// letters; DORINFO1.DEF on every node); ends the program when none can be opened, naming
// DORINFO<node>.DEF.
void ReadDorinfo();

// Reads DropFileDir + "DOOR32.SYS": the kind of line and its handle (a serial or telnet line is
// the descriptor it names, see DropFileLine), the rate, the caller's real name (or the handle when
// the real name is empty), security level, minutes left (999 at most), emulation and node (unless
// /N gave one). Ends the program when it cannot be opened.
void ReadDoor32Sys();

// Asks the sysop for a name on the local console and sets up a local session.
void LocalLogin();

// The file `name` in DropFileDir. Each directory of the path and the name are matched without
// regard to case, since the directory comes from an upper-cased command-line option.
std::string DropFilePath(std::string_view name);

// `path` ("\\" or "/" between its parts) with each part matched without regard to case.
std::string CaselessPath(std::string_view path);

}  // namespace door
