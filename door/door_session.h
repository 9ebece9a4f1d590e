// The one global record of a door session: every field the runtime and the door program share,
// from program load to program end, in declaration order. What one part keeps for itself lives in
// that part: the emulation's state in the local ANSI emulation, the session's start and the start
// of the current wait (both on the monotonic clock) in the status line and the idle limit; no
// multitasker is looked for.
//
// The record starts zero-filled (every number 0, every flag false, every text empty); DoorLoadInit
// (door/door_start.h) gives it its load values, DoorStart its start values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/files/program_exit.h"

namespace door {

struct DoorSession {
  std::string ConfigFileName;
  int16_t PortNumber = 0;
  std::string ProgramTitle;
  std::string OutOfTimeText;
  uint8_t NodeNumber = 0;
  std::string MorePromptText;
  std::string PausePromptText;
  bool AutoPause = false;
  uint8_t CurFore = 0;
  uint8_t CurBack = 0;
  uint8_t StatusFore = 0;
  uint8_t StatusBack = 0;
  bool StatusLineOn = false;
  bool LocalMode = false;
  std::string UserName;
  std::string UserFirstName;
  std::string UserLastName;
  std::string UserLocation;
  std::string UserPhone;
  std::string SysopFirstName;
  std::string SysopLastName;
  std::string ConfigLine1;
  uint16_t MaxMinutes = 0;
  int16_t SecurityLevel = 0;
  uint16_t PortRate = 0;
  bool KeyFromRemote = false;
  bool ChatAllowed = false;
  int16_t IdleMinutes = 0;
  bool ChatEndRequest = false;
  int16_t LineCount = 0;
  int16_t MinutesAllowed = 0;
  platform::ExitProcedure PreviousExitHandler = nullptr;
  bool StatusRedraw = false;
  bool InChat = false;
  bool TimeLimitOn = false;
  bool HungUp = false;
  uint8_t GraphicsLevel = 0;
  uint8_t MinMinutesLeft = 0;
  std::string DropFileDir;
  uint8_t DropFileType = 0;
  bool Graphics = false;
  uint8_t PortStatus = 0;
  std::string NumberText;
  char PendingKey = '\0';
  bool KeyPending = false;
  int16_t KeyPollCount = 0;

  // Beyond the fields of a DOS-era session, for the BBSes of today: what the command line and the
  // drop file say about the caller's line and the drop file's place.
  std::optional<std::string> LineOption;      // "/C": where the caller is, as given (any case)
  std::optional<std::string> DropFileOption;  // "/F": the drop file's path, as given
  bool NodeOption = false;                    // "/N" was given: the drop file's node is not used
  std::string DropFileLine;  // the line the drop file names (a DOOR32.SYS handle), or empty
};

// The session of this program.
extern DoorSession Session;

}  // namespace door
