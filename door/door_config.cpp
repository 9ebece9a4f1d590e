/*
 * Fills the global Session from the four-line configuration file and then from the command line.
 * ReadDoorConfig checks the type and rate lines against fixed tables, and a value found in neither
 * ends the start. ReadCommandLine runs last, so "/L" overrides the file's drop-file type but
 * cannot make up for an invalid type line. Options apply from left to right, so a repeated one
 * keeps its last value. ConfigFileName must be set beforehand.
 */
#include "door/door_config.h"

#include <algorithm>
#include <string>

#include "door/door_session.h"
#include "door/door_text.h"
#include "door/line/port_address.h"
#include "door/start_error.h"
#include "platform/console/console.h"
#include "platform/files/dos_error.h"
#include "platform/files/dos_file.h"
#include "platform/files/program_exit.h"
#include "platform/files/text_reader.h"
#include "platform/system/command_line.h"
#include "shared/text_to_number.h"

namespace door {

namespace {

struct DropFileTypeName {
  std::string_view name;
  uint8_t type;
};

constexpr DropFileTypeName kDropFileTypes[] = {
    {"LOCAL", kDropLocal},
    {"DOOR.SYS", kDropDoorSys},
    {"DORINFO.DEF", kDropDorinfo},
    {"DOOR32.SYS", kDropDoor32},
};

// "LOCAL, DOOR.SYS, DORINFO.DEF and DOOR32.SYS": the types of the table, as the message lists them.
std::string ListOfDropFileTypes() {
  std::string list;
  for (size_t i = 0; i < std::size(kDropFileTypes); ++i) {
    // With four names, i = 1 and i = 2 put ", " before the name and i = 3, the last, puts " and ".
    if (i > 0) list += i + 1 == std::size(kDropFileTypes) ? " and " : ", ";
    list += kDropFileTypes[i].name;
  }
  return list;
}

// The rate line is only checked: the session's rate comes from the drop file.
constexpr std::string_view kValidRates[] = {"0",     "2400",  "4800",  "9600",
                                            "19200", "38400", "57600", "115200"};

// The configuration file's line `number`, for a start-up error.
std::string ConfigLine(int number) {
  return platform::FullPath(Session.ConfigFileName) + " line " + std::to_string(number);
}

// A parameter that is an option: "/", its letter, then its value.
struct Option {
  char letter;        // upper case
  std::string value;  // as written
};

std::optional<Option> OptionOf(const std::string& parameter) {
  // The size test also guarantees a letter for the [0] below: a lone "/" is no option, while "/n5"
  // gives 'N' and "5".
  if (parameter.size() < 2 || parameter[0] != '/') return std::nullopt;
  return Option{UpperText(parameter.substr(1, 1))[0], parameter.substr(2)};
}

}  // namespace

void ReadDoorConfig() {
  Session.SysopFirstName.clear();
  Session.SysopLastName.clear();
  Session.ConfigLine1.clear();
  Session.DropFileType = kDropLocal;

  platform::TextReader file;
  if (int result = file.Open(Session.ConfigFileName)) {
    const std::string message =
        "HEY! Can't Load \"" + Session.ConfigFileName + "\", which is the Config File!";
    if (result != platform::kFileNotFound) {
      FatalExit(message, platform::FullPath(Session.ConfigFileName),
                "open: " + platform::FailureReason(result));
    }
    // The usual cause: the door was started somewhere else than in its directory.
    FatalExit(message, platform::CurrentDirectory(),
              "no " + Session.ConfigFileName +
                  " here: run the door in its door directory, a copy of the demo door "
                  "directory installed with it (share/bbs-sysop-suite/door)");
  }
  std::string lines[4];
  for (std::string& line : lines) line = file.ReadLine();

  Session.ConfigLine1 = lines[0];
  const std::string& sysop = lines[1];
  // Only the first blank splits the name: "The Big Sysop" gives "The" and "Big Sysop". Without a
  // blank the last name stays empty, as cleared above.
  size_t blank = sysop.find(' ');
  if (blank == std::string::npos) {
    Session.SysopFirstName = sysop;
  } else {
    Session.SysopFirstName = sysop.substr(0, blank);
    Session.SysopLastName = sysop.substr(blank + 1);
  }

  const std::string type_text = UpperText(lines[2]);
  // When nothing matches, this is the table's end, which must not be dereferenced; the check below
  // ends the program before type->type is read.
  const auto* type = std::ranges::find(kDropFileTypes, type_text, &DropFileTypeName::name);
  if (type == std::end(kDropFileTypes)) {
    ConfigError("The Drop file type you specified, \"" + lines[2] + "\", is not valid!",
                "Valid types are: " + ListOfDropFileTypes() + ".", ConfigLine(3));
  }
  Session.DropFileType = type->type;

  // The rate is compared as text, not as a number, so "02400" is refused although 2400 is valid.
  if (std::ranges::find(kValidRates, lines[3]) == std::end(kValidRates)) {
    ConfigError("BPS Rate in config file, \"" + Session.ConfigFileName + "\", is not valid!",
                "Valid rates are: 2400, 4800, 9600, 19200, 38400, 57600, and 115200.",
                ConfigLine(4));
  }

  file.Close();
  ReadCommandLine();
}

void ReadCommandLine() {
  // DropFileType and NodeNumber are not reset here: without "/L" or "/N" they keep what the
  // configuration file and DoorStart gave them.
  Session.DropFileDir.clear();
  Session.LineOption.reset();
  Session.DropFileOption.reset();
  Session.NodeOption = false;
  for (int i = 1; i <= platform::ParamCount(); ++i) {
    const std::optional<Option> option = OptionOf(platform::ParamStr(i));
    if (!option) continue;
    switch (option->letter) {
      case 'D': {
        // Either separator ends a directory; DOS wrote only the backslash.
        std::string directory = UpperText(option->value);
        // The empty test must come first, since back() needs a character. "/Dc:\bbs" becomes
        // "C:\BBS\", ready for a file name to be appended.
        if (directory.empty() || (directory.back() != '\\' && directory.back() != '/')) {
          directory += '\\';
        }
        Session.DropFileDir = directory;
        break;
      }
      case 'L':
        Session.DropFileType = kDropLocal;
        break;
      case 'N':
        // Only the low byte is kept, so "/N258" gives node 2. Text that is no number gives 0,
        // which DoorStart later turns into node 1.
        Session.NodeNumber =
            static_cast<uint8_t>(shared::TextToNumberOrZero(UpperText(option->value)) & 0xFF);
        Session.NodeOption = true;
        break;
      case 'F':
        Session.DropFileOption = option->value;
        break;
      default:
        break;
    }
  }
  // "/C" falls to the default case above because its value is fetched here, separately from the
  // loop.
  Session.LineOption = LineOptionOfCommandLine();
}

}  // namespace door
