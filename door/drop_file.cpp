#include "door/drop_file.h"

#include <cstdint>

#include "door/door_config.h"
#include "door/door_session.h"
#include "door/door_start.h"
#include "door/door_text.h"
#include "door/output_writer.h"
#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/dos_error.h"
#include "platform/dos_file.h"
#include "platform/line_input.h"
#include "platform/text_reader.h"
#include "shared/text_to_number.h"

namespace door {

namespace {

using shared::TextToNumberOrZero;

// The capacity of the session's texts.
constexpr size_t kTextCapacity = 255;

uint16_t Low16(int32_t value) {
  return static_cast<uint16_t>(value & 0xFFFF);
}

// Opens a drop file in DropFileDir, or stops the door with `error`.
void OpenDropFile(platform::TextReader& file, std::string_view name, std::string_view error) {
  if (file.Open(DropFilePath(name)) != platform::kNoError) FatalExit(error);
}

// DOOR.SYS line 1, "COM1:": the number between "COM" and the colon after a one-digit port.
void ReadDoorSysPort(std::string line) {
  line.erase(0, 3);
  if (line.size() >= 2) line.erase(1, 1);
  int32_t port = TextToNumberOrZero(line);
  Session.PortNumber = static_cast<int16_t>(Low16(port));
  Session.LocalMode = port == 0;
}

// DOOR.SYS line 10: the full name as written; upper-cased and without blanks, the first word is
// the first name and every later word joins the last name.
void ReadDoorSysName(const std::string& line) {
  Session.UserName = line;
  Session.UserFirstName.clear();
  Session.UserLastName.clear();
  bool past_first_word = false;
  for (char c : UpperText(line)) {
    if (c == ' ') {
      past_first_word = true;
    } else {
      (past_first_word ? Session.UserLastName : Session.UserFirstName) += c;
    }
  }
}

uint8_t DoorSysGraphics(const std::string& line) {
  if (line == "GR") return 3;
  if (line == "RIP") return 5;
  return 1;
}

// DORINFO line 4, "COM1": the fourth character alone is the port; a shorter line has none.
void ReadDorinfoPort(const std::string& line) {
  int32_t port = line.size() >= 4 ? TextToNumberOrZero(line.substr(3, 1)) : 0;
  Session.PortNumber = static_cast<int16_t>(port);
  if (port == 0) Session.LocalMode = true;
}

// DORINFO line 5, "9600 BAUD,N,8,1": the number before the blank before "BAUD". A line of
// "LOCAL" or without "BAUD" gives no number, so rate 0 and a local session.
void ReadDorinfoRate(const std::string& line) {
  std::string upper = UpperText(line);
  size_t baud = upper.find("BAUD");
  std::string rate = baud == std::string::npos || baud == 0 ? "" : upper.substr(0, baud - 1);
  if (!rate.empty() && rate[0] == ' ') rate.erase(0, 1);
  Session.PortRate = Low16(TextToNumberOrZero(rate));
  if (Session.PortRate == 0) Session.LocalMode = true;
}

// A DORINFO number line: one leading blank and every trailing blank removed.
int32_t TrimmedNumber(std::string line) {
  if (!line.empty() && line[0] == ' ') line.erase(0, 1);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return TextToNumberOrZero(line);
}

// DORINFO line 10: 0 plain, 1 ANSI, 2 RIP; other numbers stay as they are.
uint8_t DorinfoGraphics(uint8_t kind) {
  constexpr uint8_t kLevels[] = {1, 3, 5};
  return kind < 3 ? kLevels[kind] : kind;
}

}  // namespace

std::string DropFilePath(std::string_view name) {
  std::string path = Session.DropFileDir + std::string(name);
  std::string resolved;
  size_t start = 0;
  for (;;) {
    size_t separator = path.find_first_of("\\/", start);
    std::string part = path.substr(start, separator - start);
    if (!part.empty()) resolved = platform::ResolveDosPath(resolved + part);
    if (separator == std::string::npos) return resolved;
    resolved += '/';
    start = separator + 1;
  }
}

void ReadDropFile() {
  Session.PortRate = 0;
  switch (Session.DropFileType) {
    case kDropLocal:
      LocalLogin();
      break;
    case kDropDoorSys:
      ReadDoorSys();
      break;
    case kDropDorinfo:
      ReadDorinfo();
      break;
    default:
      break;
  }
  Session.PortNumber = static_cast<int16_t>(Session.PortNumber - 1);
  // Joined from two parts, the name may run past its field.
  if (Session.UserName.size() > kTextCapacity) Session.UserName.resize(kTextCapacity);
  Session.UserFirstName = UpperText(Session.UserFirstName);
  Session.UserLastName = UpperText(Session.UserLastName);
  if (Session.NodeNumber == 0) Session.NodeNumber = 1;
}

void ReadDoorSys() {
  platform::TextReader file;
  OpenDropFile(file, "DOOR.SYS", "HEY! DOOR.SYS Can't be opened for input!");
  for (int number = 1; number <= 20; ++number) {
    std::string line = file.ReadLine();
    switch (number) {
      case 1:
        ReadDoorSysPort(line);
        break;
      case 5:
        Session.PortRate = Low16(TextToNumberOrZero(line));
        break;
      case 10:
        ReadDoorSysName(line);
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
      case 19: {
        int32_t minutes = TextToNumberOrZero(line);
        if (minutes > 999) minutes = 999;
        Session.MinutesAllowed = static_cast<int16_t>(Low16(minutes));
        break;
      }
      case 20:
        Session.GraphicsLevel = DoorSysGraphics(line);
        break;
      default:
        break;
    }
  }
  file.Close();
}

void ReadDorinfo() {
  std::string name = "DORINFO" + WordToText(Session.NodeNumber) + ".DEF";
  platform::TextReader file;
  OpenDropFile(file, name, "HEY! " + name + " Can't be opened for input!");
  Session.LocalMode = false;
  for (int number = 1; number <= 12; ++number) {
    std::string line = file.ReadLine();
    switch (number) {
      case 4:
        ReadDorinfoPort(line);
        break;
      case 5:
        ReadDorinfoRate(line);
        break;
      case 7:
        Session.UserFirstName = line;
        break;
      case 8:
        Session.UserLastName = line;
        break;
      case 9:
        Session.UserLocation = line;
        break;
      case 10:
        Session.GraphicsLevel = DorinfoGraphics(static_cast<uint8_t>(TrimmedNumber(line) & 0xFF));
        break;
      case 11:
        Session.SecurityLevel = static_cast<int16_t>(Low16(TrimmedNumber(line)));
        break;
      case 12:
        Session.MinutesAllowed = static_cast<int16_t>(Low16(TrimmedNumber(line)));
        break;
      default:
        break;
    }
  }
  file.Close();
  Session.UserName = Session.UserLastName.empty()
                         ? Session.UserFirstName
                         : Session.UserFirstName + " " + Session.UserLastName;
  Session.UserFirstName = UpperText(Session.UserFirstName);
  Session.UserLastName = UpperText(Session.UserLastName);
}

void LocalLogin() {
  int32_t node = TextToNumberOrZero(platform::ParamStr(1));
  if (static_cast<int16_t>(Low16(node)) > 0) Session.NodeNumber = static_cast<uint8_t>(node & 0xFF);

  Session.LocalMode = true;
  Session.GraphicsLevel = 3;
  Session.Graphics = true;
  Session.MinutesAllowed = 120;
  Session.SecurityLevel = 255;

  platform::TheScreen().Write("\r\n");
  PipeWriteLn("|09Running door locally|11....");
  PipeWrite("|11Enter your name |03[|05hit enter for " + Session.SysopFirstName);
  if (!Session.SysopLastName.empty()) {
    PipeWriteLn(" " + Session.SysopLastName + "|03]");
  } else {
    PipeWriteLn("|03]");
  }
  PipeWrite("|15>|07 ");

  std::string line = platform::ReadConsoleLine();
  if (line.empty()) {
    Session.UserFirstName = UpperText(Session.SysopFirstName);
    Session.UserLastName = UpperText(Session.SysopLastName);
    Session.UserName = Session.SysopFirstName + " " + Session.SysopLastName;
    return;
  }
  size_t blank = line.find(' ');
  if (blank == std::string::npos) {
    Session.SysopFirstName = line;
    Session.SysopLastName.clear();
  } else {
    Session.SysopFirstName = line.substr(0, blank);
    Session.SysopLastName = line.substr(blank + 1);
  }
  Session.UserFirstName = UpperText(Session.SysopFirstName);
  Session.UserLastName = UpperText(Session.SysopLastName);
  Session.UserName = line;
}

}  // namespace door
