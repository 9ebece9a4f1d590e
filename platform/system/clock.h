// Time behind an interface: a clock that never goes back, delays, and the one wait that every idle
// program sleeps in. Every span the programs measure (minutes used, idle time, waits) is on the
// monotonic clock, so a time of day set back or forward, or midnight, changes none of them. Tests
// use a fake that jumps to the deadline instead of sleeping.
#pragma once

#include <cstdint>
#include <span>

namespace platform {

// A deadline that never comes: the wait ends only on input.
inline constexpr uint64_t kNoDeadline = UINT64_MAX;

// Something a wait can be woken by: a descriptor to poll, or (in tests) a scripted source.
class InputSource {
 public:
  virtual ~InputSource() = default;
  // True when a read would find data at once (already buffered or scripted).
  virtual bool HasBufferedInput() = 0;
  // The descriptor to poll, or -1 when there is none.
  virtual int PollDescriptor() = 0;
  // A descriptor whose room for output also ends a wait (output waits to be sent on it), or -1.
  virtual int PollOutputDescriptor() { return -1; }
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds on a clock that never goes back; deadlines are given on it.
  virtual uint64_t MonotonicMs() = 0;
  virtual void Delay(uint32_t milliseconds) = 0;
  // Blocks until one of the sources has input (or room for its waiting output) or the monotonic
  // clock reaches `deadline_ms` (kNoDeadline: no time limit), whichever comes first. Returns at
  // once when a source already has buffered input. A signal may end the wait early, so callers
  // look again and wait again.
  virtual void WaitForInput(std::span<InputSource* const> sources, uint64_t deadline_ms) = 0;
};

// The machine's clock; the process-wide instance unless a test installs another.
Clock& SystemClock();
Clock& CurrentClock();
void SetCurrentClock(Clock* clock);  // nullptr puts the system clock back

}  // namespace platform
