// The port on a real line: a serial device, a handed-over descriptor, standard input and output,
// or a socket (see door/line/port_address.h). It keeps a transmit buffer as a FOSSIL driver does:
// the bytes given to PortSend are gathered and go out in blocks when the buffer is full, when the
// door waits or pauses (PortFlush), or at PortDrain; a receive buffer holds what one read brought
// beyond the byte asked for. A socket speaks telnet unless the address says ",raw", any other
// line when it says ",telnet"; a line without telnet drops the NUL of a CR NUL (see
// door/line/cr_nul_filter.h). With ",utf8" the caller's terminal speaks UTF-8
// (door/line/utf8_encoder.h, shared/utf8_decoder.h): on the way out the encoding comes before
// telnet's FFh doubling, on the way in after telnet's commands are taken out. The door's own
// telnet answers go out as they are.
//
// Nothing here waits for a line that does not take its output: what it cannot take stays queued,
// in order, and the door's waits sleep until it has room. Once more than kQueueLimit is queued,
// PortSend hands over to the door's transmit wait (Port::SetTransmitWait). A line that has taken
// no byte of its waiting output for kStallLimitMs has lost its carrier. Output counts as taken
// when a write hands it to the line, and when the system lets go of some of what it holds of the
// earlier writes (platform::CallerLine::HeldOutput falls): a line's room grows in steps (a pipe's
// by pages), far apart for a slow reader, while what it holds falls as the reader takes bytes.
// A TCP caller's system tells of its reader only when it opens its window again, which for a
// reader of a few hundred bytes a second may come far later than kStallLimitMs: there the line has
// not lost its carrier while the caller's system answers (CallerLine::OtherSideAnswers), and a
// caller who stopped reading is ended by the idle limit instead.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "door/line/cr_nul_filter.h"
#include "door/line/port.h"
#include "door/line/port_address.h"
#include "door/line/telnet_protocol.h"
#include "door/line/utf8_encoder.h"
#include "platform/lines/caller_line.h"
#include "shared/utf8_decoder.h"

namespace door {

class LinePort : public Port {
 public:
  // Room in the transmit buffer; the door's output goes out in blocks of this size.
  static constexpr size_t kTransmitBufferSize = 16384;
  // Output the line has not taken yet beyond which PortSend runs the transmit wait.
  static constexpr size_t kQueueLimit = 4 * kTransmitBufferSize;
  // A line that takes none of its waiting output for this long counts as without carrier.
  static constexpr uint64_t kStallLimitMs = 30000;
  // PortDrain gives up on a line that takes none of its output for this long.
  static constexpr uint32_t kDrainStallMs = 3000;

  // The line at `address`, opened by PortOpen. `rate` is the session's rate: a serial device is
  // set to it when it is one of the rates with a line-parameter byte of their own (300 to 57600);
  // at any other rate it keeps the speed the BBS left it at.
  LinePort(PortAddress address, uint16_t rate);

  // False when the line cannot be had: no such device, a descriptor that is not open, a
  // connection refused.
  bool PortOpen() override;
  std::string OpenFailure() const override { return open_failure_; }
  // Sends what is buffered and gives the line back (see platform::CallerLine::Release): DTR stays
  // up, and a descriptor or standard stream the BBS handed over stays open.
  void PortClose() override;
  void PortDrain() override;
  void PortSend(std::string_view text) override;
  bool PortCharReady() override;
  char PortReadChar() override;
  // False once DCD has dropped, the other side has closed or hung up, PortDropDtr has hung up, or
  // the line has taken none of its waiting output for kStallLimitMs; the door's waits then end the
  // session (door/caller_hang_up.h).
  bool PortCarrier() override;
  // DTR lowered on a modem line, a socket shut down. A line that has no way to hang up (a
  // pseudo-terminal, pipes) is left as it is, and from then on reads as without carrier, so the
  // door ends as after a modem's hang-up.
  void PortDropDtr() override;
  void PortFlush() override;

  bool HasBufferedInput() override;
  // The line's input, while it has not ended.
  int PollDescriptor() override;
  // The line's output, while output waits for room on it.
  int PollOutputDescriptor() override;

 protected:
  // Another line for the next PortOpen; only while no line is open.
  void SetAddress(PortAddress address, uint16_t rate);

 private:
  bool Buffered() const { return read_position_ < received_.size(); }
  // Takes in what has arrived, without waiting.
  void Receive();
  bool Alive() const { return line_ != nullptr && !gone_; }
  size_t Queued() const { return outgoing_.size() - outgoing_start_; }
  // Bytes into the transmit queue as they are.
  void Queue(std::string_view bytes);
  // Hands the line what it takes now of the first `limit` queued bytes; false when it took none.
  bool Transmit(size_t limit);
  // The system holds less of the door's output than at the last look since the last write.
  bool HeldOutputFell();
  // The line has taken no byte of its waiting output for kStallLimitMs, and its other side's
  // system does not answer for it.
  bool Stalled();
  // Everything queued goes without a line (never opened, gone or closed), as a driver without a
  // port would drop it.
  void DropQueued();

  PortAddress address_;
  uint16_t rate_;
  std::unique_ptr<platform::CallerLine> line_;
  std::optional<TelnetProtocol> telnet_;
  bool double_iac_ = false;  // telnet: FFh goes out twice
  CrNulFilter cr_nul_;       // without telnet
  std::optional<Utf8Encoder> to_utf8_;
  std::optional<shared::Utf8Decoder> from_utf8_;
  std::string encoded_;  // what PortSend's text became in UTF-8
  std::string received_;
  size_t read_position_ = 0;
  std::string outgoing_;  // the transmit queue, sent from outgoing_start_ on
  size_t outgoing_start_ = 0;
  std::string open_failure_;        // why the last PortOpen failed
  uint64_t last_progress_ms_ = 0;   // when the line last took output, or the queue last filled
  std::optional<int> held_output_;  // what the system held at the last look since a write
  bool in_transmit_wait_ = false;
  bool input_ended_ = false;  // a read found the end: nothing more will come
  bool gone_ = false;         // the caller has gone: closed, hung up, carrier lost or failed
  bool dropped_ = false;      // PortDropDtr on a line that cannot hang up
};

}  // namespace door
