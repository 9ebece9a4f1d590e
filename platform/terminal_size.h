// The size of the terminal a program draws on.
#pragma once

#include <optional>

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

}  // namespace platform
