// The topic editor: one topic at a time on the topic screen with its one-key commands, until the
// sysop quits or no topic is left.
#pragma once

#include "voteedit/voting_files.h"

namespace voteedit {

// Runs the editor on open voting files; ends the program (Q: exit code 0, no topics: 1).
[[noreturn]] void RunTopicEditor(VotingFiles& files);

}  // namespace voteedit
