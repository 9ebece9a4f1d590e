// A part of the runtime that takes part in every wait of the door beside the caller and the
// keyboard (the sysop's monitor, door/monitor/monitor_service.h): it sees each picture the
// console has just drawn, its sources wake the sleep, and it is served when the sleep ends.
// Between waits it costs nothing.
#pragma once

#include <initializer_list>
#include <span>
#include <vector>

#include "platform/system/clock.h"

namespace door {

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

// What a wait about to sleep wakes on: `own` and the companion's sources; the companion is handed
// the screen first (Drawn).
std::vector<platform::InputSource*> WaitSources(std::initializer_list<platform::InputSource*> own);

// The wait's sleep has ended: the companion is served.
void ServeWaitCompanion();

}  // namespace door
