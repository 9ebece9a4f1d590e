/*
 * Asks the terminal driver for the window size and checks it against the screen's dimensions. The
 * message for a small window is wrapped word by word to the width passed in, so it does not query
 * the terminal again.
 */
#include "platform/console/terminal_size.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <string_view>

#include "platform/console/screen.h"

namespace platform {

namespace {

// `paragraph` in lines of at most `width` characters, broken at blanks, appended to `out` with
// CR LF between them.
void AppendWrapped(std::string_view paragraph, size_t width, std::string& out) {
  size_t line_length = 0;
  while (!paragraph.empty()) {
    const size_t word_end = std::min(paragraph.find(' '), paragraph.size());
    // A word longer than the width is cut and its rest comes round as the next word: at width 5,
    // "terminal" gives "termi", then "nal" on a new line. The width must be at least 1, or nothing
    // would be removed and the loop would not end.
    std::string_view word = paragraph.substr(0, std::min(word_end, width));
    paragraph.remove_prefix(word.size());
    if (!paragraph.empty() && paragraph.front() == ' ') paragraph.remove_prefix(1);
    if (line_length > 0 && line_length + 1 + word.size() <= width) {
      out += ' ';
      ++line_length;
    } else if (line_length > 0) {
      out += "\r\n";
      line_length = 0;
    }
    out.append(word);
    line_length += word.size();
  }
}

}  // namespace

std::optional<TerminalSize> TerminalSizeOf(int fd) {
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    return std::nullopt;
  }
  return TerminalSize{size.ws_col, size.ws_row};
}

bool ScreenFitsTerminal(int fd) {
  const std::optional<TerminalSize> size = TerminalSizeOf(fd);
  return !size || (size->columns >= Screen::kColumns && size->rows >= Screen::kRows);
}

std::string TooSmallMessage(const TerminalSize& size) {
  // Keeps the width at 1 or more, as AppendWrapped needs to make progress.
  const size_t width = static_cast<size_t>(std::max(size.columns, 1));
  std::string message;
  AppendWrapped("This program needs a terminal of at least 80x25; this one is " +
                    std::to_string(size.columns) + "x" + std::to_string(size.rows) + ".",
                width, message);
  message += "\r\n";
  AppendWrapped(
      "Resize it to at least 80 columns and 25 rows to go on. Keys typed until then are ignored.",
      width, message);
  return message;
}

}  // namespace platform
