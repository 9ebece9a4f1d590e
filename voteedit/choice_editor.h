// The choice editor of the topic editor's key 3: the current topic's choices as a list, one
// edited per reply, until a reply of 0 (or one that is no number).
#pragma once

#include <cstdint>

#include "voteedit/voting_files.h"

namespace voteedit {

void RunChoiceEditor(VotingFiles& files, int32_t position);

}  // namespace voteedit
