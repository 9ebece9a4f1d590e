#include "door/drop_file.h"

#include "door/door32_sys.h"
#include "door/door_config.h"
#include "door/door_session.h"
#include "door/door_sys.h"
#include "door/door_text.h"
#include "door/dorinfo.h"
#include "door/local_login.h"
#include "shared/short_string.h"

namespace door {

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

}  // namespace door
