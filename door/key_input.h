// Key input from both sides: the caller through the port and the sysop at the local keyboard.
// While the door waits for a key it watches the carrier, runs the sysop's hot keys (Alt-C chat,
// Alt-H hang-up), keeps the status line current and ends the door after IdleMinutes without a
// key. The wait blocks in the platform's wait until a key, a caller's byte or the next deadline.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/system/clock.h"

namespace door {

// A part of the runtime that takes part in every wait of the door beside the caller and the
// keyboard (the sysop's monitor): it sees each picture the console has just drawn, its sources
// wake the sleep, and it is served when the sleep ends. Between waits it costs nothing.
class WaitCompanion {
 public:
  virtual ~WaitCompanion() = default;
  // The console has drawn: the screen is as the sysop sees it.
  virtual void Drawn() = 0;
  // What wakes the door's sleep for it.
  virtual std::span<platform::InputSource* const> WakeSources() = 0;
  // The sleep has ended, for whatever reason.
  virtual void Woken() = 0;
};

// The companion of every wait from now on; nullptr for none.
void SetWaitCompanion(WaitCompanion* companion);

// What key input leaves to the parts of the runtime built on it: the status line's renewal (with
// the time limit) and the sysop chat that Alt-C opens. The load-time initialisation installs the
// runtime's own (DrawStatusLine, SysopChat); a part left empty does nothing.
struct KeyInputParts {
  void (*draw_status_line)() = nullptr;
  void (*sysop_chat)() = nullptr;
};
void SetKeyInputParts(const KeyInputParts& parts);

// Waits for one key from either side, the sysop's first when both have one. A local extended key
// comes as 0 now and its scan code at the next call (which returns at once). Ends the door on
// carrier loss and on SIGHUP (exit code 0), on SIGTERM (exit code 0, without the hang-up line), on
// the idle limit (CheckIdle) and on the time limit (DrawStatusLine).
char GetKey();
// Renews the status line, then tells whether the caller or the sysop has a key waiting; runs the
// idle check when nothing waits. A scan code held back by GetKey does not count.
bool KeyWaiting();
// Whether a key waits on either side, without status line or idle check. A SIGHUP or SIGTERM noted
// meanwhile ends the door as in GetKey, so that a display stops at once.
bool KeyWaitingRaw();
// KeyWaitingRaw as far as the door knows already, without asking the line or the keyboard (no
// system call): a byte the port has received and not handed over, a key the keyboard has read and
// decoded. The end signals act as in KeyWaitingRaw.
bool KeyKnownWaiting();
// Sleeps until a key or a caller's byte may be waiting, or until `deadline_ms` on the monotonic
// clock. What was written is shown and sent to the caller first. In a local session whose keys
// have ended (standard input closed) the program ends with platform::kEndOfKeysExitCode.
void WaitForInputUntil(uint64_t deadline_ms);

// While output waits for room on the caller's line (Port::SetTransmitWait): one look at the
// carrier (a line that takes nothing for long has lost it), the sysop's Alt-H and the status line
// with the time limit and the idle limit, then a sleep until the line has room, the sysop types
// or the next deadline. The caller's keys stay in the port meanwhile, the sysop's other keys in
// the keyboard.
void WaitForTransmitRoom();

// Ends the door with exit code 0 and the "No activity" line once the current wait has lasted
// IdleMinutes.
void CheckIdle();
// The current wait begins now: the idle time counts from here.
void MarkActivity();
// Seconds since the current wait began, as elapsed: midnight and changes of the time of day do
// not count.
int32_t IdleSeconds();

// The value in decimal, "-" when negative, no blanks or zeros in front; also left in
// Session.NumberText.
std::string IntToText(int16_t value);

}  // namespace door
