// The door's configuration file (four lines: a free text, the sysop's name, the drop-file type and
// a port rate) and its command line ("/D" drop-file directory, "/L" local, "/N" node).
#pragma once

#include <cstdint>

namespace door {

// Drop-file types as DropFileType holds them.
inline constexpr uint8_t kDropLocal = 1;
inline constexpr uint8_t kDropDoorSys = 2;
inline constexpr uint8_t kDropDorinfo = 3;

// Reads the file named by ConfigFileName into ConfigLine1, SysopFirstName, SysopLastName and
// DropFileType, then the command line. Ends the program with exit code 1 when the file cannot be
// opened or its type or rate line is not valid.
void ReadDoorConfig();

// Clears DropFileDir, then applies the options of the command line in order.
void ReadCommandLine();

}  // namespace door
