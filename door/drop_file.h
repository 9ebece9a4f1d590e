// The drop file that the BBS writes for the door (DOOR.SYS or DORINFOn.DEF), or, without one, a
// local log-in on the sysop's console.
#pragma once

#include <string>
#include <string_view>

namespace door {

// The drop-file step of DoorStart: by DropFileType a local log-in, DOOR.SYS or DORINFO; then the
// port number counted from 0 (a local session ends with -1), the names upper-cased and node 0
// made 1.
void ReadDropFile();

// Reads DropFileDir + "DOOR.SYS"; ends the program when it cannot be opened.
void ReadDoorSys();

// Reads DropFileDir + "DORINFO" + node + ".DEF"; ends the program when it cannot be opened.
void ReadDorinfo();

// Asks the sysop for a name on the local console and sets up a local session.
void LocalLogin();

// The file `name` in DropFileDir. Each directory of the path and the name are matched without
// regard to case, since the directory comes from an upper-cased command-line option.
std::string DropFilePath(std::string_view name);

}  // namespace door
