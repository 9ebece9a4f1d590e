// The few things the door does on the sysop's screen alone: the cursor's shape, and writes that
// the caller does not receive.
#pragma once

#include <string_view>

namespace appdoor {

// The local cursor hidden, and back in its usual underline shape.
void HideCursor();
void ShowCursor();

// Text straight onto the local console, past the writer: the caller receives nothing, so from
// here on the two cursors may stand on different lines.
void LocalWrite(std::string_view text);
void LocalLineEnd();

}  // namespace appdoor
