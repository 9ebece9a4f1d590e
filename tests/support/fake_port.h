// A port for tests: the caller's bytes come from a script (at once or from a given time of the
// current clock on), the bytes sent are kept block by block, the carrier is a switch that can also
// drop at a given time, and every call is recorded by name in the order made.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "door/line/port.h"
#include "tests/support/fake_clock.h"

namespace test_support {

class FakePort : public door::Port, public ScheduledSource {
 public:
  // Bytes the caller types, available at once (after everything scripted before).
  void Receive(std::string_view bytes) { ReceiveAt(0, bytes); }
  // Bytes available from monotonic time `ms` on, and not before what was scripted earlier.
  void ReceiveAt(uint64_t ms, std::string_view bytes);
  // The caller hangs up at monotonic time `ms`: from then on PortCarrier answers false.
  void HangUpAt(uint64_t ms) { hang_up_ms_ = ms; }

  // Scripted bytes not yet read, due or not.
  size_t BytesLeft() const;
  // Everything PortSend was given, joined.
  std::string Sent() const;
  // How many times the named operation was called ("PortSend", "PortCarrier", ...).
  int Count(std::string_view operation) const;
  // The calls without the polls a key wait makes on every pass (PortCharReady, PortCarrier,
  // PortFlush).
  std::vector<std::string> CallsBesidesPolls() const;

  // What PortOpen answers: a driver serves the line.
  bool driver_present = true;
  // Carrier detect. Lowering DTR hangs the modem up, which clears it.
  bool carrier = true;
  bool dtr_dropped = false;
  // Opened and not closed since.
  bool is_open = false;

  // Every PortSend block, in order.
  std::vector<std::string> sends;
  // The operation names of every call, in order.
  std::vector<std::string> calls;

  bool PortOpen() override;
  void PortClose() override;
  void PortDrain() override;
  void PortSend(std::string_view text) override;
  bool PortCharReady() override;
  char PortReadChar() override;
  bool PortCarrier() override;
  void PortDropDtr() override;
  void PortFlush() override;

  // A due byte, or a line that has lost its carrier (a hang-up wakes a wait, as poll reports it).
  bool HasBufferedInput() override;
  int PollDescriptor() override { return -1; }
  // The time of the next scripted byte or of the hang-up, whichever comes first.
  uint64_t NextInputMs() override;

 private:
  struct Part {
    uint64_t ms;
    std::string bytes;
  };
  bool ByteDue() const;
  bool CarrierNow() const;

  std::deque<Part> parts_;
  uint64_t hang_up_ms_ = platform::kNoDeadline;
};

}  // namespace test_support
