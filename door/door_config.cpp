#include "door/door_config.h"

#include <algorithm>
#include <string>

#include "door/door_session.h"
#include "door/door_start.h"
#include "door/door_text.h"
#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/dos_error.h"
#include "platform/program_exit.h"
#include "platform/text_reader.h"
#include "shared/text_to_number.h"

namespace door {

namespace {

constexpr uint8_t kLightRed = 12;

struct DropFileTypeName {
  std::string_view name;
  uint8_t type;
};

constexpr DropFileTypeName kDropFileTypes[] = {
    {"LOCAL", kDropLocal},
    {"DOOR.SYS", kDropDoorSys},
    {"DORINFO.DEF", kDropDorinfo},
};

// The rate line is only checked: the session's rate comes from the drop file.
constexpr std::string_view kValidRates[] = {"0",     "2400",  "4800",  "9600",
                                            "19200", "38400", "57600", "115200"};

// A configuration that cannot be used, written straight to the local console: no port is open.
[[noreturn]] void ConfigError(const std::string& first_line, std::string_view second_line) {
  platform::Screen& screen = platform::TheScreen();
  screen.SetForeground(kLightRed);
  screen.Write('\a');
  screen.Write(first_line);
  screen.Write("\r\n");
  screen.Write(second_line);
  screen.Write("\r\n");
  platform::Delay(2000);
  platform::Halt(1);
}

}  // namespace

void ReadDoorConfig() {
  Session.SysopFirstName.clear();
  Session.SysopLastName.clear();
  Session.ConfigLine1.clear();
  Session.DropFileType = kDropLocal;

  platform::TextReader file;
  if (file.Open(Session.ConfigFileName) != platform::kNoError) {
    FatalExit("HEY! Can't Load \"" + Session.ConfigFileName + "\", which is the Config File!");
  }
  std::string lines[4];
  for (std::string& line : lines) line = file.ReadLine();

  Session.ConfigLine1 = lines[0];
  const std::string& sysop = lines[1];
  size_t blank = sysop.find(' ');
  if (blank == std::string::npos) {
    Session.SysopFirstName = sysop;
  } else {
    Session.SysopFirstName = sysop.substr(0, blank);
    Session.SysopLastName = sysop.substr(blank + 1);
  }

  const std::string type_text = UpperText(lines[2]);
  const auto* type = std::ranges::find(kDropFileTypes, type_text, &DropFileTypeName::name);
  if (type == std::end(kDropFileTypes)) {
    ConfigError("The Drop file type you specified, \"" + lines[2] + "\", is not valid!",
                "Valid types are: LOCAL, DOOR.SYS and DORINFO.DEF.");
  }
  Session.DropFileType = type->type;

  if (std::ranges::find(kValidRates, lines[3]) == std::end(kValidRates)) {
    ConfigError("BPS Rate in config file, \"" + Session.ConfigFileName + "\", is not valid!",
                "Valid rates are: 2400, 4800, 9600, 19200, 38400, 57600, and 115200.");
  }

  file.Close();
  ReadCommandLine();
}

void ReadCommandLine() {
  Session.DropFileDir.clear();
  for (int i = 1; i <= platform::ParamCount(); ++i) {
    std::string parameter = UpperText(platform::ParamStr(i));
    if (parameter.size() < 2 || parameter[0] != '/') continue;
    std::string value = parameter.substr(2);
    switch (parameter[1]) {
      case 'D':
        // Either separator ends a directory; DOS wrote only the backslash.
        if (value.empty() || (value.back() != '\\' && value.back() != '/')) value += '\\';
        Session.DropFileDir = value;
        break;
      case 'L':
        Session.DropFileType = kDropLocal;
        break;
      case 'N':
        Session.NodeNumber = static_cast<uint8_t>(shared::TextToNumberOrZero(value) & 0xFF);
        break;
      default:
        break;
    }
  }
}

}  // namespace door
