// The port of a door program's session. PortOpen finds the caller's line for the session (the /C
// option, the drop file's line, or DOOR_COM<PortNumber + 1>; see door/port_address.h) and opens
// it at PortRate; the
// line-parameter byte of that rate is left in PortStatus, and the status calls leave their status
// there as a FOSSIL driver's did (data waiting in bit 0, carrier in bit 7, a character read).
// While a line of the form listen:PORT waits for its caller, the local screen says where; the
// screen is blank again once the wait is over.
#pragma once

#include "door/line/line_port.h"
#include "door/line/port_address.h"
#include "platform/console/console.h"

namespace door {

class SessionPort : public LinePort {
 public:
  SessionPort();

  bool PortOpen() override;
  std::string OpenFailure() const override;
  bool PortCharReady() override;
  char PortReadChar() override;
  bool PortCarrier() override;

 private:
  std::string setting_fault_;  // why the session's line setting named no line, at the last open
};

// Where the session's caller is, by the session's /C option, drop-file line and port number.
LineSetting SessionLineSetting();

// False, after telling the system log and standard error which setting it is, when the /C option
// or a DOOR_COM<n> variable names no line the door knows. The door program asks before it starts
// the console: while the caller's line is unknown the door must not draw on standard output,
// which may be the caller's.
bool LineSettingsUsable();

// Installs the session's port; the door program calls it before DoorStart.
void InstallSessionPort();

// `options` for the local console, with standard input and output left alone when the /C option
// or, without it, a DOOR_COM<n> variable gives them to the caller: the sysop's screen is then kept
// in memory only and there is no local keyboard.
platform::ConsoleOptions SessionConsoleOptions(platform::ConsoleOptions options);

}  // namespace door
