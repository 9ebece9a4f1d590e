/*
 * Renews the status line from the door's waits, after 1000 counted looks or a second since the
 * last renewal, through an installed drawing hook, and restarts count and deadline together.
 */
#include "door/status_line_renewal.h"

#include <algorithm>

#include "door/door_session.h"
#include "platform/system/clock.h"

namespace door {

namespace {

constexpr int16_t kLooksPerRenewal = 1000;
constexpr uint64_t kRenewalIntervalMs = 1000;

void (*draw_status_line)() = nullptr;

// When the status line is next due, on the current clock's monotonic time.
uint64_t next_renewal_ms = 0;

void Renew(uint64_t now_ms) {
  DrawStatusLineIfOn();
  Session.KeyPollCount = 0;
  next_renewal_ms = now_ms + kRenewalIntervalMs;
}

}  // namespace

void SetStatusLineDrawing(void (*draw)()) {
  draw_status_line = draw;
}

void DrawStatusLineIfOn() {
  if (Session.StatusLineOn && draw_status_line != nullptr) draw_status_line();
}

void CountKeyWaitLook() {
  ++Session.KeyPollCount;
  const uint64_t now = platform::CurrentClock().MonotonicMs();
  if (Session.KeyPollCount < kLooksPerRenewal && now < NextRenewalMs(now)) return;
  Renew(now);
}

void RenewStatusLineIfDue(uint64_t now_ms) {
  if (now_ms >= NextRenewalMs(now_ms)) Renew(now_ms);
}

uint64_t NextRenewalMs(uint64_t now_ms) {
  // A clock that suddenly reads lower would leave the deadline far off: with 90000 stored and now
  // at 5000, it is pulled in to 6000.
  next_renewal_ms = std::min(next_renewal_ms, now_ms + kRenewalIntervalMs);
  return next_renewal_ms;
}

}  // namespace door
