// The door's wait for a key from either side, the caller through the port and the sysop at the
// local keyboard, and the checks that tell whether one waits. While it waits the door watches for
// the caller's hang-up (door/caller_hang_up.h), runs the sysop's hot keys (door/sysop_hot_keys.h),
// renews the status line (door/status_line_renewal.h) and ends after the idle limit
// (door/idle_limit.h). The wait sleeps in the platform's wait until a key, a caller's byte or the
// next deadline, with the sysop's monitor (door/wait_companion.h).
//
// The checks all look at both sides, take nothing and count a hot key waiting as a key (the wait
// that reads it runs it). They differ in what they do besides and what they ask: KeyWaiting renews
// the status line and tests the idle limit, KeyWaitingRaw does neither, BufferedKeyWaiting asks
// neither the line nor the keyboard (door/key_watch.h spaces out the asking). One side alone:
// Port::PortCharReady, platform::Keyboard::KeyByteWaiting.
#pragma once

#include <cstdint>

namespace door {

// Waits for one key from either side, the sysop's first when both have one. A local extended key
// comes as 0 now and its scan code at the next call (which returns at once). Ends the door on the
// caller's hang-up and the end signals, on the idle limit (CheckIdle) and on the time limit
// (DrawStatusLine).
char GetKey();
// Renews the status line, then tells whether the caller or the sysop has a key waiting; runs the
// idle check when nothing waits. A scan code held back by GetKey does not count.
bool KeyWaiting();
// Whether a key waits on either side, asking the line and the keyboard, without status line or
// idle check. A SIGHUP or SIGTERM noted meanwhile ends the door as in GetKey, so that a display
// stops at once.
bool KeyWaitingRaw();
// KeyWaitingRaw as far as the door knows already, without asking the line or the keyboard (no
// system call): a byte the port has received and not handed over, a key the keyboard has read and
// decoded. The end signals act as in KeyWaitingRaw.
bool BufferedKeyWaiting();
// Sleeps until a key or a caller's byte may be waiting, or until `deadline_ms` on the monotonic
// clock. What was written is shown and sent to the caller first. In a local session whose keys
// have ended (standard input closed) the program ends with platform::kEndOfKeysExitCode.
void WaitForInputUntil(uint64_t deadline_ms);

}  // namespace door
