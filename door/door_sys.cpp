#include "door/door_sys.h"

#include <string>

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

// A line 1 without a COM port makes the session local, which the sysop hears of unless the /C
// option names the line.
void ReadDoorSysPortLine(const DropFileLine& line) {
  ReadDoorSysPort(line.text);
  if (Session.LocalMode && !Session.LineOption) {
    ReportToSysop(platform::FullPath(line.file.path),
                  "line 1 \"" + line.text + "\" names no COM port: the session is local");
  }
}

uint8_t DoorSysGraphics(const std::string& line) {
  if (line == "GR") return 3;
  if (line == "RIP") return 5;
  return 1;
}

}  // namespace

void ReadDoorSys() {
  // The lines the session takes something from, of the first 20 that the file must have.
  static constexpr DropFileField kFields[] = {
      {1, ReadDoorSysPortLine},
      {5, ReadRate},
      {10, [](const DropFileLine& line) { ReadCallerName(line.text); }},
      {11, [](const DropFileLine& line) { Session.UserLocation = line.text; }},
      {12, [](const DropFileLine& line) { Session.UserPhone = line.text; }},
      {15, ReadSecurityLevel},
      {19, ReadMinutesLeft},
      {20, [](const DropFileLine& line) { Session.GraphicsLevel = DoorSysGraphics(line.text); }},
  };
  ReadDropFileFields(
      ReadDropFileLines({"DOOR.SYS"}, "DOOR.SYS", "HEY! DOOR.SYS Can't be opened for input!", 20),
      kFields);
}

}  // namespace door
