// A clock for tests: its time moves only when the test (or a Delay, or a wait) moves it, so that
// minutes of waiting pass in microseconds.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/system/clock.h"

namespace test_support {

// A test source that gets its input at a known time; a wait of the fake clock ends then.
class ScheduledSource {
 public:
  virtual ~ScheduledSource() = default;
  // The monotonic time of its next input, or platform::kNoDeadline when none is scheduled.
  virtual uint64_t NextInputMs() = 0;
};

class FakeClock : public platform::Clock {
 public:
  // The monotonic clock starts at 0.
  FakeClock() = default;

  uint64_t MonotonicMs() override { return now_ms_; }
  // Moves the time on; each delay is recorded.
  void Delay(uint32_t milliseconds) override;
  // Returns at once when a source has buffered input; otherwise moves the time on to the
  // deadline or to the next scheduled input of a source, whichever comes first. A wait with
  // neither would never end: it throws std::logic_error.
  void WaitForInput(std::span<platform::InputSource* const> sources, uint64_t deadline_ms) override;

  void Advance(uint64_t milliseconds) { now_ms_ += milliseconds; }

  const std::vector<uint32_t>& Delays() const { return delays_; }
  // How many waits did not find input at once (and moved the time on).
  int Sleeps() const { return sleeps_; }

 private:
  uint64_t now_ms_ = 0;
  std::vector<uint32_t> delays_;
  int sleeps_ = 0;
};

// Makes a clock the current one for the lifetime of this object.
class ScopedClock {
 public:
  explicit ScopedClock(platform::Clock& clock) : previous_(&platform::CurrentClock()) {
    platform::SetCurrentClock(&clock);
  }
  ~ScopedClock() { platform::SetCurrentClock(previous_); }
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  platform::Clock* previous_;
};

}  // namespace test_support
