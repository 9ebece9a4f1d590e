// DOOR.SYS, the drop file of 52 lines (the door reads the first 20): the COM port, the rate, the
// caller's name, location and phone, security level, minutes left and display kind.
#pragma once

namespace door {

// Reads DropFileDir + "DOOR.SYS" into the session; ends the program when it cannot be opened or
// is cut short. The sysop hears of a port line that names no COM port (the session is then
// local) and of a caller without minutes.
void ReadDoorSys();

}  // namespace door
