#include "door/door32_sys.h"

#include <algorithm>
#include <optional>
#include <string>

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
  static constexpr DropFileField kFields[] = {
      {1,
       [](const DropFileLine& line) {
         const int32_t comm_type = TextToNumberOrZero(line.text);
         Session.LocalMode = comm_type != kCommSerial && comm_type != kCommTelnet;
       }},
      {2,
       [](const DropFileLine& line) {
         ReadDoor32Handle(TextToNumberOrZero(line.file.lines[0]), line.text);
       }},
      {3, ReadRate},
      // The real name (line 6), or the handle when a BBS that knows only that leaves it empty.
      {7,
       [](const DropFileLine& line) {
         const std::string& real_name = line.file.lines[5];
         ReadCallerName(real_name.empty() ? line.text : real_name);
       }},
      {8, ReadSecurityLevel},
      {9, ReadMinutesLeft},
      {10, [](const DropFileLine& line) { Session.GraphicsLevel = Door32Graphics(line.text); }},
      {11,
       [](const DropFileLine& line) {
         if (!Session.NodeOption) {
           Session.NodeNumber = static_cast<uint8_t>(TextToNumberOrZero(line.text) & 0xFF);
         }
       }},
  };
  ReadDropFileFields(ReadDropFileLines({"DOOR32.SYS"}, "DOOR32.SYS",
                                       "HEY! DOOR32.SYS Can't be opened for input!", 11),
                     kFields);
}

}  // namespace door
