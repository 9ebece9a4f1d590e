// The beginning and the end of a door session: the load-time initialisation, DoorStart, the exit
// handler that gives the caller back to the BBS, the fatal start-up error, and the multitasker
// probes with the time-slice release.
#pragma once

#include <cstdint>
#include <string_view>

namespace door {

// The record as the program is loaded: zero-filled, then the load values (port 1, multitasker
// flags, the emulation's white on black, the status line's yellow on magenta, an idle limit of 5
// minutes, "door.cfg") and the activity clock. The local console becomes white on black. A door
// program's main calls it once, after the console is set up and before anything else.
void DoorLoadInit();

// Starts the session: exit handler, configuration and command line, local screen, start time,
// drop file or local log-in, port, colours, status line. Ends the program with exit code 1 on a
// start-up error. The port backend is installed before (InstallPort).
void DoorStart();

// Runs at every program end once DoorStart has registered it: resets the caller's colours, waits
// for the port's transmit buffer to empty and releases the port without dropping DTR, restores
// the underline cursor, and hands over to the handler registered before.
void DoorExitHandler();

// A start-up error: the text in light red after an empty line on the local screen, two pairs of
// beeps, a second's wait, exit code 1. The text is also reported with `at_fault`, the file or
// setting to blame (see door/start_report.h).
[[noreturn]] void FatalExit(std::string_view text, std::string_view at_fault);

// What the three multitasker probes answer: the AL of the DESQview date call, the AL of the
// Windows enhanced-mode query, and the major DOS version (OS/2 reports 10 or more).
struct MultitaskerProbes {
  uint8_t (*desqview_answer)();
  uint8_t (*windows_answer)();
  uint8_t (*dos_major_version)();
};

// The probes of this machine: none of them finds a multitasker.
const MultitaskerProbes& MachineProbes();

// Sets DesqviewPresent and WinOs2Present; a later probe runs only when the earlier found nothing.
void DetectMultitasker(const MultitaskerProbes& probes);

// Gives the rest of the time slice to a multitasker that runs the program.
void ReleaseTimeSlice();

}  // namespace door
