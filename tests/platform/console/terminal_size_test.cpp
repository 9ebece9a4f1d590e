// The message of a terminal too small for the screen, at the widths a terminal may have.
#include "platform/console/terminal_size.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

std::vector<std::string> LinesOf(const std::string& message) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = message.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(message.substr(start, end - start));
  }
  lines.push_back(message.substr(start));
  return lines;
}

// The words of the message, however its lines are broken.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : " ") + line;
  return text;
}

TEST(TooSmallMessageTest, LinesBreakAtBlanksToFitTheWidth) {
  const std::string kWords =
      "This program needs a terminal of at least 80x25; this one is 79x24. Resize it to at least "
      "80 columns and 25 rows to go on. Keys typed until then are ignored.";
  for (int columns : {79, 60, 41, 20, 12, 11}) {
    SCOPED_TRACE(columns);
    const std::vector<std::string> lines = LinesOf(TooSmallMessage({columns, 24}));
    std::string size = std::to_string(columns) + "x24.";
    std::string words = kWords;
    words.replace(words.find("79x24."), 6, size);
    EXPECT_EQ(Joined(lines), words);
    for (const std::string& line : lines) {
      EXPECT_LE(line.size(), static_cast<size_t>(columns)) << line;
      EXPECT_FALSE(line.empty() || line.front() == ' ' || line.back() == ' ') << '"' << line << '"';
    }
  }
  // The two sentences about the size share their lines; the one about going on starts a new one.
  EXPECT_EQ(LinesOf(TooSmallMessage({79, 24})),
            (std::vector<std::string>{
                "This program needs a terminal of at least 80x25; this one is 79x24.",
                "Resize it to at least 80 columns and 25 rows to go on. Keys typed until then",
                "are ignored."}));
}

TEST(TooSmallMessageTest, AWordWiderThanTheTerminalIsCut) {
  const std::vector<std::string> lines = LinesOf(TooSmallMessage({5, 3}));
  for (const std::string& line : lines) EXPECT_LE(line.size(), 5u) << line;
  EXPECT_EQ(lines[0], "This");
  EXPECT_EQ(lines[1], "progr");
  EXPECT_EQ(lines[2], "am");
}

}  // namespace
}  // namespace platform
