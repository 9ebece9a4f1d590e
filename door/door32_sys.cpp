#include "door/door32_sys.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "door/door_session.h"
#include "door/door_text.h"
#include "door/drop_file_lines.h"
#include "shared/text_to_number.h"

namespace door {

namespace {

using shared::TextToNumberOrZero;

// DOOR32.SYS line 1, the kind of line.
constexpr int32_t kCommLocal = 0;
constexpr int32_t kCommSerial = 1;
constexpr int32_t kCommTelnet = 2;

// DOOR32.SYS line 2, the line's handle, for a serial or telnet line: the descriptor (as the door
// inherited it), in the form of a line address; a handle that is no descriptor is kept as written,
// so that opening the line fails and the message shows it.
void ReadDoor32Handle(int32_t comm_type, const std::string& line) {
  Session.DropFileLine.clear();
  if (comm_type != kCommSerial && comm_type != kCommTelnet) return;
  const std::optional<int32_t> handle = shared::TextToNumber(line);
  Session.DropFileLine = "fd:" + (handle && *handle >= 0 ? std::to_string(*handle) : line);
  if (comm_type == kCommSerial) Session.DropFileLine += ",raw";  // a serial line has no telnet
}

// DOOR32.SYS line 10: 0 plain text, 1 ANSI, 2 Avatar (shown as ANSI), 3 RIP, 4 full-screen ANSI;
// some BBSes write the words instead. Anything else is plain text.
uint8_t Door32Graphics(const std::string& line) {
  constexpr uint8_t kByNumber[] = {1, 3, 3, 5, 3};
  struct Word {
    std::string_view word;
    uint8_t level;
  };
  constexpr Word kWords[] = {{"ASCII", 1}, {"ANSI", 3}, {"AVATAR", 3}, {"RIP", 5}};
  const std::string text = Trimmed(line);
  if (const std::optional<int32_t> number = shared::TextToNumber(text)) {
    return *number >= 0 && *number < 5 ? kByNumber[*number] : 1;
  }
  const auto* word = std::ranges::find(kWords, UpperText(text), &Word::word);
  return word == std::end(kWords) ? 1 : word->level;
}

}  // namespace

void ReadDoor32Sys() {
  const DropFileLines file = ReadDropFileLines({"DOOR32.SYS"}, "DOOR32.SYS",
                                               "HEY! DOOR32.SYS Can't be opened for input!", 11);
  const std::string& path = file.path;
  const std::vector<std::string>& lines = file.lines;
  int32_t comm_type = kCommLocal;
  std::string real_name;
  for (int number = 1; number <= 11; ++number) {
    const std::string& line = lines[number - 1];
    switch (number) {
      case 1:
        comm_type = TextToNumberOrZero(line);
        Session.LocalMode = comm_type != kCommSerial && comm_type != kCommTelnet;
        break;
      case 2:
        ReadDoor32Handle(comm_type, line);
        break;
      case 3:
        Session.PortRate = Low16(TextToNumberOrZero(line));
        break;
      case 6:
        real_name = line;
        break;
      case 7:
        // A BBS that knows only the handle leaves the real name empty.
        ReadCallerName(real_name.empty() ? line : real_name);
        break;
      case 8:
        Session.SecurityLevel = static_cast<int16_t>(Low16(TextToNumberOrZero(line)));
        break;
      case 9:
        ReadMinutesLeft(path, number, line);
        break;
      case 10:
        Session.GraphicsLevel = Door32Graphics(line);
        break;
      case 11:
        if (!Session.NodeOption) {
          Session.NodeNumber = static_cast<uint8_t>(TextToNumberOrZero(line) & 0xFF);
        }
        break;
      default:
        break;
    }
  }
}

}  // namespace door
