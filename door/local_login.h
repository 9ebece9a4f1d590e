// The local log-in: without a drop file, the sysop types a name on the local console (Enter alone
// takes the sysop's name from the configuration) and the session is local, with ANSI and 120
// minutes.
#pragma once

namespace door {

// Asks the sysop for a name on the local console and sets up a local session; a positive first
// parameter on the command line gives the node.
void LocalLogin();

}  // namespace door
