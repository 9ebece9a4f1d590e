/*
 * Derives the time of day from a base pair, a time of day and the monotonic time it belongs to,
 * plus the monotonic time passed since. Delays and waits only add to the monotonic counter, so
 * both clocks move together.
 */
#include "tests/support/fake_clock.h"

#include <algorithm>
#include <stdexcept>

namespace test_support {

namespace {

constexpr uint64_t kDayMs = 24ull * 3600 * 1000;

}  // namespace

platform::TimeOfDay FakeClock::Now() {
  // Set to 23:59:59.50 and advanced by 1000 ms, this wraps to 00:00:00.50.
  uint64_t ms = (day_ms_at_base_ + (now_ms_ - base_ms_)) % kDayMs;
  return platform::TimeOfDay{
      static_cast<uint16_t>(ms / 3600000), static_cast<uint16_t>(ms / 60000 % 60),
      static_cast<uint16_t>(ms / 1000 % 60), static_cast<uint16_t>(ms / 10 % 100)};
}

void FakeClock::Delay(uint32_t milliseconds) {
  delays_.push_back(milliseconds);
  now_ms_ += milliseconds;
}

void FakeClock::WaitForInput(std::span<platform::InputSource* const> sources,
                             uint64_t deadline_ms) {
  uint64_t wake = deadline_ms;
  for (platform::InputSource* source : sources) {
    if (source->HasBufferedInput()) return;
    // Other kinds of source can only end the wait through input already buffered.
    if (auto* scheduled = dynamic_cast<ScheduledSource*>(source)) {
      wake = std::min(wake, scheduled->NextInputMs());
    }
  }
  if (wake == platform::kNoDeadline) {
    throw std::logic_error("FakeClock: a wait without deadline and without input to come");
  }
  ++sleeps_;
  // A deadline already past must not turn the clock back.
  now_ms_ = std::max(now_ms_, wake);
}

void FakeClock::SetTimeOfDay(platform::TimeOfDay time) {
  day_ms_at_base_ =
      ((time.hour * 60ull + time.minute) * 60 + time.second) * 1000 + time.hundredths * 10ull;
  day_ms_at_base_ %= kDayMs;
  // Without a new base, time passed before this call would be added to the new time of day.
  base_ms_ = now_ms_;
}

}  // namespace test_support
