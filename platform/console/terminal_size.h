// The size of the terminal a program draws on, whether the 80x25 screen fits it, and what a
// terminal too small for it shows instead.
#pragma once

#include <optional>
#include <string>

namespace platform {

struct TerminalSize {
  int columns = 0;
  int rows = 0;
};

// The size of the terminal on `fd`; nullopt when it is no terminal or cannot tell its size
// (reports 0 x 0).
std::optional<TerminalSize> TerminalSizeOf(int fd);

// The 80x25 screen fits the terminal on `fd`. A terminal that cannot tell its size is taken to
// be large enough.
bool ScreenFitsTerminal(int fd);

// The message shown instead of the screen on a terminal of `size`, too small for it: what it
// needs, what it is, and that keys wait. Its lines are broken at blanks to fit the terminal's
// width (a word wider than the terminal is cut) and end with CR LF but the last.
std::string TooSmallMessage(const TerminalSize& size);

}  // namespace platform
