/*
 * Moves a counter instead of sleeping: a wait jumps to its deadline or the next scheduled input,
 * whichever is earlier.
 */
#include "tests/support/fake_clock.h"

#include <algorithm>
#include <stdexcept>

namespace test_support {

void FakeClock::Delay(uint32_t milliseconds) {
  delays_.push_back(milliseconds);
  now_ms_ += milliseconds;
}

void FakeClock::WaitForInput(std::span<platform::InputSource* const> sources,
                             uint64_t deadline_ms) {
  uint64_t wake = deadline_ms;
  for (platform::InputSource* source : sources) {
    if (source->HasBufferedInput()) return;
    if (auto* scheduled = dynamic_cast<ScheduledSource*>(source)) {
      wake = std::min(wake, scheduled->NextInputMs());
    }
  }
  if (wake == platform::kNoDeadline) {
    throw std::logic_error("FakeClock: a wait without deadline and without input to come");
  }
  ++sleeps_;
  // At time 400 a deadline of 10 leaves 400, yet the wait still counts as a sleep.
  now_ms_ = std::max(now_ms_, wake);
}

}  // namespace test_support
