// The idle limit: the door ends after IdleMinutes in one wait without a key. The session's start
// and every GetKey start the count afresh (MarkActivity); GetKey, KeyWaiting (when no key waits)
// and the transmit wait test it. The count is on the monotonic clock, as elapsed: midnight and
// changes of the time of day do not count.
#pragma once

#include <cstdint>

namespace door {

// Ends the door with exit code 0 and the "No activity" line, to the caller and the local screen,
// once the current wait has lasted IdleMinutes.
void CheckIdle();
// The current wait begins now: the idle time counts from here.
void MarkActivity();
// Seconds since the current wait began.
int32_t IdleSeconds();
// When the current wait reaches the idle limit, on the monotonic clock: a wait sleeps no longer.
uint64_t IdleDeadlineMs();

}  // namespace door
