#include "door/door_session.h"

namespace door {

DoorSession Session;

}  // namespace door
