#include "door/idle_limit.h"

#include <algorithm>

#include "door/door_session.h"
#include "door/door_text.h"
#include "door/output_writer.h"
#include "platform/files/program_exit.h"
#include "platform/system/clock.h"

namespace door {

namespace {

// When the current wait began, on the monotonic clock: the idle limit counts real time, whatever
// the time of day does (midnight, daylight saving time, a clock set back or forward).
uint64_t activity_mark_ms = 0;

}  // namespace

void CheckIdle() {
  if (platform::CurrentClock().MonotonicMs() < IdleDeadlineMs()) return;
  NewLine();
  PipeWriteLn("|16|12No activity in |11" + IntToText(Session.IdleMinutes) +
              "|12 minutes - quitting!");
  platform::Halt(0);
}

void MarkActivity() {
  activity_mark_ms = platform::CurrentClock().MonotonicMs();
}

int32_t IdleSeconds() {
  return static_cast<int32_t>((platform::CurrentClock().MonotonicMs() - activity_mark_ms) / 1000);
}

uint64_t IdleDeadlineMs() {
  return activity_mark_ms +
         60000 * static_cast<uint64_t>(std::max<int16_t>(Session.IdleMinutes, 0));
}

}  // namespace door
