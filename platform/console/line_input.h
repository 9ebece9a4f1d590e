// The console line input: one line typed at the local keyboard, echoed on the screen.
#pragma once

#include <string>

namespace platform {

// The longest line the input takes.
inline constexpr size_t kConsoleLineLength = 126;

// Reads a line from the console's keyboard. Characters are echoed at the cursor in the current
// attribute; printable characters (32 and above) are taken up to kConsoleLineLength. Backspace or
// Ctrl-S removes the last character and Esc or Ctrl-A all of them, blanking them on the screen;
// Ctrl-D copies the next character of the previous line (the one at the same position), Ctrl-F
// all the rest of it. Enter ends the line and writes CR LF. Extended keys (both their bytes) and
// all other control characters are ignored. The line becomes the previous line of the next call.
std::string ReadConsoleLine();

// Forgets the previous line, as at program start.
void ForgetConsoleLine();

}  // namespace platform
