#include <poll.h>
#include <time.h>

#include <cerrno>
#include <climits>
#include <vector>

#include "platform/system/clock.h"

namespace platform {

// The build asks for 64-bit times (CMakeLists.txt): a 32-bit time_t (the default of 32-bit ARM)
// runs out in January 2038.
static_assert(sizeof(time_t) == 8, "build with _TIME_BITS=64");

namespace {

uint64_t MonotonicNowMs() {
  timespec now;
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000;
}

class RealClock : public Clock {
 public:
  uint64_t MonotonicMs() override { return MonotonicNowMs(); }

  void Delay(uint32_t milliseconds) override {
    uint64_t deadline = MonotonicNowMs() + milliseconds;
    for (uint64_t now = MonotonicNowMs(); now < deadline; now = MonotonicNowMs()) {
      uint64_t left = deadline - now;
      timespec pause{static_cast<time_t>(left / 1000), static_cast<long>(left % 1000) * 1000000};
      ::nanosleep(&pause, nullptr);  // a signal cuts it short; the loop sleeps the rest
    }
  }

  void WaitForInput(std::span<InputSource* const> sources, uint64_t deadline_ms) override {
    std::vector<pollfd> descriptors;
    for (InputSource* source : sources) {
      if (source->HasBufferedInput()) return;
      const int fd = source->PollDescriptor();
      if (fd >= 0) descriptors.push_back(pollfd{fd, POLLIN, 0});
      const int output = source->PollOutputDescriptor();
      if (output >= 0) descriptors.push_back(pollfd{output, POLLOUT, 0});
    }
    int timeout = -1;
    if (deadline_ms != kNoDeadline) {
      uint64_t now = MonotonicNowMs();
      if (deadline_ms <= now) return;
      uint64_t left = deadline_ms - now;
      timeout = left > INT_MAX ? INT_MAX : static_cast<int>(left);
    }
    // One sleep: readiness, the deadline or a signal ends it, and the caller looks again.
    ::poll(descriptors.data(), descriptors.size(), timeout);
  }
};

Clock* current_clock = nullptr;

}  // namespace

Clock& SystemClock() {
  static RealClock clock;
  return clock;
}

Clock& CurrentClock() {
  return current_clock != nullptr ? *current_clock : SystemClock();
}

void SetCurrentClock(Clock* clock) {
  current_clock = clock;
}

}  // namespace platform
