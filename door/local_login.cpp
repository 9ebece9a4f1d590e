#include "door/local_login.h"

#include <string>

#include "door/door_session.h"
#include "door/door_text.h"
#include "door/drop_file_lines.h"
#include "door/output_writer.h"
#include "platform/console/console.h"
#include "platform/console/line_input.h"
#include "platform/system/command_line.h"
#include "shared/text_to_number.h"

namespace door {

using shared::TextToNumberOrZero;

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
