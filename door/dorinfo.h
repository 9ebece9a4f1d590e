// DORINFOn.DEF, the drop file of 13 lines (the door reads the first 12): the COM port, the rate,
// the caller's first and last name, location, display kind, security level and minutes left; and
// the names BBSes give it from node 10 on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace door {

// The names a BBS gives the DORINFO file of `node`, in the order they are looked for: the node in
// decimal; for nodes 10 to 15 the one hexadecimal digit (DORINFOA.DEF for node 10); from node 10
// on one character counting on from 9 ("0" for node 10, then "a" for 11, "b", ...); and
// DORINFO1.DEF, which several BBSes write on every node.
std::vector<std::string> DorinfoNames(uint8_t node);

// Reads the first of DorinfoNames(NodeNumber) in DropFileDir that can be opened into the session;
// ends the program when none can (naming DORINFO<node>.DEF) or the file is cut short.
void ReadDorinfo();

}  // namespace door
