// The door's configuration file (four lines: a free text, the sysop's name, the drop-file type and
// a port rate) and its command line ("/D" drop-file directory, "/L" local, "/N" node, "/C" the
// caller's line, "/F" the drop file's path).
#pragma once

#include <cstdint>

namespace door {

// Drop-file types as DropFileType holds them.
inline constexpr uint8_t kDropLocal = 1;
inline constexpr uint8_t kDropDoorSys = 2;
inline constexpr uint8_t kDropDorinfo = 3;
inline constexpr uint8_t kDropDoor32 = 4;

// Reads the file named by ConfigFileName into ConfigLine1, SysopFirstName, SysopLastName and
// DropFileType, then the command line. Ends the program with exit code 1 when the file cannot be
// opened or its type or rate line is not valid.
void ReadDoorConfig();

// Clears DropFileDir and what the options beyond /D, /L and /N set, then applies the options of
// the command line in order. An option's letter is matched in any case; the value of /D is taken
// upper-cased, those of /C and /F as they are written, since they are paths and addresses.
void ReadCommandLine();

}  // namespace door
