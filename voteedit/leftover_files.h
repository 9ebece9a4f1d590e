// Temporary files that a deletion or an export cut short before its journal or its rename left
// behind: PLOVA1.TMP and PLOVA.TMP of a deletion, PLOVATXT.TMP of an export, in the places this
// editor makes them. At start, once the data files are open and locked, those that are surely the
// editor's own and that nothing needs any more are erased; the rest stay, and are named.
#pragma once

#include "voteedit/voting_files.h"

namespace voteedit {

// Erases the leftovers that the rule in the .cpp allows. When any is left, the screen names each
// with the reason it stays and waits for a key. `files` are as OpenVotingFiles left them; with
// the topic file not open (its first use ends the program) nothing is done.
void ClearLeftoverFiles(VotingFiles& files);

}  // namespace voteedit
