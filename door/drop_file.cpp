#include "door/drop_file.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "door/door_config.h"
#include "door/door_session.h"
#include "door/door_text.h"
#include "door/output_writer.h"
#include "door/start_error.h"
#include "door/sysop_report.h"
#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/dos_error.h"
#include "platform/dos_file.h"
#include "platform/line_input.h"
#include "platform/text_reader.h"
#include "shared/short_string.h"
#include "shared/text_to_number.h"

namespace door {

namespace {

using shared::TextToNumberOrZero;

uint16_t Low16(int32_t value) {
  return static_cast<uint16_t>(value & 0xFFFF);
}

// Opens the drop file: the path of the /F option, or else the first of `names` in DropFileDir that
// can be opened. Stops the door with `error` when there is none, naming the path tried first.
// Returns the path opened.
std::string OpenDropFile(platform::TextReader& file, const std::vector<std::string>& names,
                         std::string_view error) {
  if (Session.DropFileOption) {
    const std::string path = CaselessPath(*Session.DropFileOption);
    if (file.Open(path) != platform::kNoError) FatalExit(error, platform::FullPath(path));
    return path;
  }
  for (const std::string& name : names) {
    const std::string path = DropFilePath(name);
    if (file.Open(path) == platform::kNoError) return path;
  }
  FatalExit(error, platform::FullPath(DropFilePath(names.front())));
}

// The first `count` lines of the drop file at `path`, which is then closed. A file with fewer is
// a start-up error: a BBS that wrote half a file (a full disk, a crash) must not start a session
// on the defaults of the missing lines.
std::vector<std::string> ReadDropLines(platform::TextReader& file, const std::string& path,
                                       std::string_view kind, size_t count) {
  std::vector<std::string> lines;
  while (lines.size() < count && !file.AtEnd()) lines.push_back(file.ReadLine());
  file.Close();
  if (lines.size() < count) {
    const std::string has = std::to_string(lines.size());
    const std::string needs = std::to_string(count);
    FatalExit("HEY! " + std::string(kind) + " is cut short: it has " + has +
                  " lines, the door needs " + needs + "!",
              platform::FullPath(path),
              "has " + has + (lines.size() == 1 ? " line" : " lines") + ", the door reads " +
                  needs + ": the BBS wrote it short");
  }
  return lines;
}

// A caller with no minutes left is ended at once by the time limit: the sysop hears why.
void NoteNoMinutes(const std::string& path, int line, int32_t minutes) {
  if (minutes != 0) return;
  ReportToSysop(platform::FullPath(path),
                "line " + std::to_string(line) + ": the caller has no minutes left (0)");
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

// One leading blank and every trailing blank removed.
std::string Trimmed(std::string line) {
  if (!line.empty() && line[0] == ' ') line.erase(0, 1);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// A DORINFO number line, trimmed.
int32_t TrimmedNumber(const std::string& line) {
  return TextToNumberOrZero(Trimmed(line));
}

// DORINFO line 10: 0 plain, 1 ANSI, 2 RIP; other numbers stay as they are.
uint8_t DorinfoGraphics(uint8_t kind) {
  constexpr uint8_t kLevels[] = {1, 3, 5};
  return kind < 3 ? kLevels[kind] : kind;
}

// The names a BBS gives the DORINFO file of `node`, in the order they are looked for: the node in
// decimal; for nodes 10 to 15 the one hexadecimal digit (DORINFOA.DEF for node 10); from node 10
// on one character counting on from 9 ("0" for node 10, then "a" for 11, "b", ...); and
// DORINFO1.DEF, which several BBSes write on every node.
std::vector<std::string> DorinfoNames(uint8_t node) {
  std::vector<std::string> numbers = {WordToText(node)};
  if (node >= 10 && node <= 15) {
    numbers.push_back(std::string(1, static_cast<char>('A' + node - 10)));
  }
  if (node == 10) numbers.push_back("0");
  if (node >= 11 && node <= 36) {
    numbers.push_back(std::string(1, static_cast<char>('a' + node - 11)));
  }
  numbers.push_back("1");
  std::vector<std::string> names;
  for (const std::string& number : numbers) {
    std::string name = "DORINFO" + number + ".DEF";
    if (std::ranges::find(names, name) == names.end()) names.push_back(name);
  }
  return names;
}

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

std::string CaselessPath(std::string_view path_text) {
  const std::string path(path_text);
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

std::string DropFilePath(std::string_view name) {
  return CaselessPath(Session.DropFileDir + std::string(name));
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
    case kDropDoor32:
      ReadDoor32Sys();
      break;
    default:
      break;
  }
  // With /C the caller is where it says, whatever the drop file says of the port.
  if (Session.LineOption && Session.DropFileType != kDropLocal) Session.LocalMode = false;
  Session.PortNumber = static_cast<int16_t>(Session.PortNumber - 1);
  // Joined from two parts, the name may run past its field.
  if (Session.UserName.size() > shared::kTextCapacity) {
    Session.UserName.resize(shared::kTextCapacity);
  }
  Session.UserFirstName = UpperText(Session.UserFirstName);
  Session.UserLastName = UpperText(Session.UserLastName);
  if (Session.NodeNumber == 0) Session.NodeNumber = 1;
}

void ReadDoorSys() {
  platform::TextReader file;
  const std::string path =
      OpenDropFile(file, {"DOOR.SYS"}, "HEY! DOOR.SYS Can't be opened for input!");
  const std::vector<std::string> lines = ReadDropLines(file, path, "DOOR.SYS", 20);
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
        NoteNoMinutes(path, number, minutes);
        break;
      }
      case 20:
        Session.GraphicsLevel = DoorSysGraphics(line);
        break;
      default:
        break;
    }
  }
}

void ReadDorinfo() {
  const std::vector<std::string> names = DorinfoNames(Session.NodeNumber);
  platform::TextReader file;
  const std::string path =
      OpenDropFile(file, names, "HEY! " + names.front() + " Can't be opened for input!");
  const std::vector<std::string> lines = ReadDropLines(file, path, names.front(), 12);
  Session.LocalMode = false;
  for (int number = 1; number <= 12; ++number) {
    const std::string& line = lines[number - 1];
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
        NoteNoMinutes(path, number, TrimmedNumber(line));
        break;
      default:
        break;
    }
  }
  Session.UserName = Session.UserLastName.empty()
                         ? Session.UserFirstName
                         : Session.UserFirstName + " " + Session.UserLastName;
  Session.UserFirstName = UpperText(Session.UserFirstName);
  Session.UserLastName = UpperText(Session.UserLastName);
}

void ReadDoor32Sys() {
  platform::TextReader file;
  const std::string path =
      OpenDropFile(file, {"DOOR32.SYS"}, "HEY! DOOR32.SYS Can't be opened for input!");
  const std::vector<std::string> lines = ReadDropLines(file, path, "DOOR32.SYS", 11);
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
        ReadDoorSysName(real_name.empty() ? line : real_name);
        break;
      case 8:
        Session.SecurityLevel = static_cast<int16_t>(Low16(TextToNumberOrZero(line)));
        break;
      case 9: {
        int32_t minutes = TextToNumberOrZero(line);
        if (minutes > 999) minutes = 999;
        Session.MinutesAllowed = static_cast<int16_t>(Low16(minutes));
        NoteNoMinutes(path, number, minutes);
        break;
      }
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
