// The port on a real line: a serial device, a handed-over descriptor, standard input and output,
// or a socket (see door/port_address.h). It keeps a transmit buffer as a FOSSIL driver does: the
// bytes given to PortSend are gathered and go out in one write when the door waits or pauses
// (PortFlush), when the buffer is full, or at PortDrain; a receive buffer holds what one read
// brought beyond the byte asked for. A socket speaks telnet unless the address says ",raw".
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "door/port.h"
#include "door/port_address.h"
#include "door/telnet_filter.h"
#include "platform/caller_line.h"

namespace door {

class LinePort : public Port {
 public:
  // Room in the transmit buffer; the door's output goes out in blocks of this size.
  static constexpr size_t kTransmitBufferSize = 16384;
  // PortDrain gives up on a line whose output has not moved for this long.
  static constexpr uint32_t kDrainStallMs = 3000;

  // The line at `address`, opened by PortOpen. `rate` is the session's rate: a serial device is
  // set to it when it is one of the rates with a line-parameter byte of their own (300 to 57600);
  // at any other rate it keeps the speed the BBS left it at.
  LinePort(PortAddress address, uint16_t rate);

  // False when the line cannot be had: no such device, a descriptor that is not open, a
  // connection refused.
  bool PortOpen() override;
  // Sends what is buffered and gives the line back (see platform::CallerLine::Release): DTR stays
  // up, and a descriptor or standard stream the BBS handed over stays open.
  void PortClose() override;
  void PortDrain() override;
  void PortSend(std::string_view text) override;
  bool PortCharReady() override;
  char PortReadChar() override;
  // False once DCD has dropped, the other side has closed or hung up, or PortDropDtr has hung up.
  bool PortCarrier() override;
  // DTR lowered on a modem line, a socket shut down. A line that has no way to hang up (a
  // pseudo-terminal, pipes) is left as it is, and from then on reads as without carrier, so the
  // door ends as after a modem's hang-up.
  void PortDropDtr() override;
  void PortFlush() override;

  bool HasBufferedInput() override;
  // The line's input, while it has not ended.
  int PollDescriptor() override;

 protected:
  // Another line for the next PortOpen; only while no line is open.
  void SetAddress(PortAddress address, uint16_t rate);

 private:
  bool Buffered() const { return read_position_ < received_.size(); }
  // Takes in what has arrived, without waiting.
  void Receive();
  // Telnet commands of the door's own, into the transmit buffer as they are.
  void Queue(std::string_view commands);
  // Writes the transmit buffer out.
  void Transmit();

  PortAddress address_;
  uint16_t rate_;
  std::unique_ptr<platform::CallerLine> line_;
  std::optional<TelnetFilter> telnet_;
  bool double_iac_ = false;  // telnet: FFh goes out twice
  std::string received_;
  size_t read_position_ = 0;
  std::array<char, kTransmitBufferSize> transmit_;
  size_t transmit_used_ = 0;
  bool input_ended_ = false;  // a read found the end: nothing more will come
  bool gone_ = false;         // the caller has gone: closed, hung up, carrier lost or failed
  bool dropped_ = false;      // PortDropDtr on a line that cannot hang up
};

}  // namespace door
