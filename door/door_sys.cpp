#include "door/door_sys.h"

#include <string>
#include <vector>

#include "door/door_session.h"
#include "door/drop_file_lines.h"
#include "door/sysop_report.h"
#include "platform/files/dos_file.h"
#include "shared/text_to_number.h"

namespace door {

namespace {

using shared::TextToNumberOrZero;

// DOOR.SYS line 1, "COM1:": the number between "COM" and the colon after a one-digit port.
void ReadDoorSysPort(std::string line) {
  line.erase(0, 3);
  if (line.size() >= 2) line.erase(1, 1);
  int32_t port = TextToNumberOrZero(line);
  Session.PortNumber = static_cast<int16_t>(Low16(port));
  Session.LocalMode = port == 0;
}

uint8_t DoorSysGraphics(const std::string& line) {
  if (line == "GR") return 3;
  if (line == "RIP") return 5;
  return 1;
}

}  // namespace

void ReadDoorSys() {
  const DropFileLines file =
      ReadDropFileLines({"DOOR.SYS"}, "DOOR.SYS", "HEY! DOOR.SYS Can't be opened for input!", 20);
  const std::string& path = file.path;
  const std::vector<std::string>& lines = file.lines;
  for (int number = 1; number <= 20; ++number) {
    const std::string& line = lines[number - 1];
    switch (number) {
      case 1:
        ReadDoorSysPort(line);
        if (Session.LocalMode && !Session.LineOption) {
          ReportToSysop(platform::FullPath(path),
                        "line 1 \"" + line + "\" names no COM port: the session is local");
        }
        break;
      case 5:
        Session.PortRate = Low16(TextToNumberOrZero(line));
        break;
      case 10:
        ReadCallerName(line);
        break;
      case 11:
        Session.UserLocation = line;
        break;
      case 12:
        Session.UserPhone = line;
        break;
      case 15:
        Session.SecurityLevel = static_cast<int16_t>(Low16(TextToNumberOrZero(line)));
        break;
      case 19:
        ReadMinutesLeft(path, number, line);
        break;
      case 20:
        Session.GraphicsLevel = DoorSysGraphics(line);
        break;
      default:
        break;
    }
  }
}

}  // namespace door
