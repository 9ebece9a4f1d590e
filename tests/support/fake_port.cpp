/*
 * Plays a caller from a queue of timed byte parts and a carrier that a switch or a set time can
 * end. Whether a byte is due or the carrier is up is worked out from the current clock at each
 * call, so moving the fake clock is what makes input arrive. The port operations log their names,
 * while the two private helpers do not, so waits by the clock leave no trace in the log.
 */
#include "tests/support/fake_port.h"

#include <algorithm>

namespace test_support {

namespace {

uint64_t NowMs() {
  return platform::CurrentClock().MonotonicMs();
}

}  // namespace

void FakePort::ReceiveAt(uint64_t ms, std::string_view bytes) {
  // An empty part would leave PortReadChar without a front character to take.
  if (bytes.empty()) return;
  // Keeps the queue in time order: a part for 0 ms added after one for 500 ms also becomes due at
  // 500.
  if (!parts_.empty()) ms = std::max(ms, parts_.back().ms);
  parts_.push_back(Part{ms, std::string(bytes)});
}

size_t FakePort::BytesLeft() const {
  size_t left = 0;
  for (const Part& part : parts_) left += part.bytes.size();
  return left;
}

std::string FakePort::Sent() const {
  std::string all;
  for (const std::string& block : sends) all += block;
  return all;
}

int FakePort::Count(std::string_view operation) const {
  return static_cast<int>(std::count(calls.begin(), calls.end(), operation));
}

std::vector<std::string> FakePort::CallsBesidesPolls() const {
  std::vector<std::string> result;
  for (const std::string& call : calls) {
    if (call != "PortCharReady" && call != "PortCarrier" && call != "PortFlush") {
      result.push_back(call);
    }
  }
  return result;
}

bool FakePort::ByteDue() const {
  return !parts_.empty() && parts_.front().ms <= NowMs();
}

bool FakePort::CarrierNow() const {
  // At exactly hang_up_ms_ the carrier is already gone.
  return carrier && NowMs() < hang_up_ms_;
}

bool FakePort::PortOpen() {
  calls.emplace_back("PortOpen");
  is_open = driver_present;
  return driver_present;
}

void FakePort::PortClose() {
  calls.emplace_back("PortClose");
  is_open = false;
}

void FakePort::PortDrain() {
  calls.emplace_back("PortDrain");
}

void FakePort::PortSend(std::string_view text) {
  calls.emplace_back("PortSend");
  sends.emplace_back(text);
}

bool FakePort::PortCharReady() {
  calls.emplace_back("PortCharReady");
  return ByteDue();
}

char FakePort::PortReadChar() {
  calls.emplace_back("PortReadChar");
  // Does not wait: a read with nothing due gives NUL and leaves the script as it is.
  if (!ByteDue()) return '\0';
  Part& part = parts_.front();
  char c = part.bytes.front();
  part.bytes.erase(0, 1);
  // Emptied parts go at once, so the front part holds at least one byte.
  if (part.bytes.empty()) parts_.pop_front();
  return c;
}

bool FakePort::PortCarrier() {
  calls.emplace_back("PortCarrier");
  return CarrierNow();
}

void FakePort::PortDropDtr() {
  calls.emplace_back("PortDropDtr");
  dtr_dropped = true;
  // PortOpen does not raise the carrier again; a test has to set it.
  carrier = false;
}

void FakePort::PortFlush() {
  calls.emplace_back("PortFlush");
}

bool FakePort::HasBufferedInput() {
  // Counting a lost carrier as input makes FakeClock::WaitForInput return at once.
  return ByteDue() || !CarrierNow();
}

uint64_t FakePort::NextInputMs() {
  uint64_t next = parts_.empty() ? platform::kNoDeadline : parts_.front().ms;
  // After the carrier is lost, the hang-up is no longer an event to come.
  if (CarrierNow()) next = std::min(next, hang_up_ms_);
  return next;
}

}  // namespace test_support
