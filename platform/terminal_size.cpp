/*
 * Asks the kernel for a descriptor's window size and measures the program's screen against it,
 * letting an unknown size pass.
 */
#include "platform/terminal_size.h"

#include <sys/ioctl.h>

#include "platform/screen.h"

namespace platform {

std::optional<TerminalSize> TerminalSizeOf(int fd) {
  winsize size{};
  // One zero dimension is enough to discard the report.
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    return std::nullopt;
  }
  return TerminalSize{size.ws_col, size.ws_row};
}

bool ScreenFitsTerminal(int fd) {
  const std::optional<TerminalSize> size = TerminalSizeOf(fd);
  return !size || (size->columns >= Screen::kColumns && size->rows >= Screen::kRows);
}

}  // namespace platform
