// The drop files of today's Linux BBSes, byte for byte as each writes them for a caller on line
// (line ends, the values of fixed lines, the padding), for the caller John Smith of Anytown.
#pragma once

#include <string>

namespace e2e {

// Synchronet, "GAP (extended) DOOR.SYS (52 lines)" for a native door: LF only.
std::string SynchronetDoorSys(int node);

// ENiGMA½'s DOOR.SYS: 52 lines, CR LF after each, fixed rates and minutes.
std::string EnigmaDoorSys(int node);

// Mystic 1.10's DOOR.SYS on Linux: LF only.
std::string MysticDoorSys(int node);

// WWIV 5's door.sys (LF only, COM1 without a colon) and the door32.sys it writes beside it (comm
// type 0 with the caller's socket, seconds where the minutes belong) and dorinfo1.def (CR LF).
std::string WwivDoorSys(int node);
std::string WwivDoor32Sys(int socket, int node);
std::string WwivDorinfo();

// Maximus-NG's door32.sys (LF only, the emulation as a word, the session descriptor on line 2),
// and the Dorinfo1.Def and Door.Sys (COM<descriptor>:, "N" for the rate) it writes beside it.
std::string MaximusDoor32Sys(int session_descriptor, int node);
std::string MaximusDorinfo(int session_descriptor);
std::string MaximusDoorSys(int session_descriptor, int node);

// MagickaBBS writes all three for every door, CR LF after each line: door32.sys (comm type 2, the
// caller's socket on line 2 in both of its modes), door.sys (52 lines, COM1:) and dorinfo1.def.
std::string MagickaDoor32Sys(int socket, int node);
std::string MagickaDoorSys(int node);
std::string MagickaDorinfo();

}  // namespace e2e
