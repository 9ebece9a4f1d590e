// The caller's line: the operations of a FOSSIL driver behind one interface (open, close, drain,
// send, character ready, read, carrier, drop DTR, flush), and why an open failed. The runtime
// calls them only when the session is not local. Backends: a serial device, an inherited socket
// or terminal, standard input/output, TCP and Unix-domain sockets, and a test double.
#pragma once

#include <string>
#include <string_view>

#include "platform/system/clock.h"

namespace door {

class Port : public platform::InputSource {
 public:
  // Opens the line at the session's rate (PortRate, LineParameterByte); false when it cannot be
  // had ("no driver").
  virtual bool PortOpen() = 0;
  // Why the last PortOpen answered false, for the sysop ("connect to 127.0.0.1:2323: Connection
  // refused"); empty when it cannot tell.
  virtual std::string OpenFailure() const { return {}; }
  // Releases the line without dropping DTR or closing the caller's connection.
  virtual void PortClose() = 0;
  // Returns when everything sent so far has left the transmit buffer.
  virtual void PortDrain() = 0;
  // Queues the bytes for sending; the layer buffers and sends them when the door waits, pauses or
  // the buffer fills. It never waits for the line itself; see SetTransmitWait.
  virtual void PortSend(std::string_view text) = 0;
  // Whether a byte of the caller waits, the caller's side alone: what the line has is received
  // first, without waiting, and nothing is taken (HasBufferedInput tells the same of what was
  // received already, without asking the line). The caller has no hot keys; the door's checks
  // of both sides (door/key_wait.h) ask this for the caller's side.
  virtual bool PortCharReady() = 0;
  // The next received byte, or NUL when none is waiting.
  virtual char PortReadChar() = 0;
  // False once the caller has gone; the door ends then (door/caller_hang_up.h).
  virtual bool PortCarrier() = 0;
  // Lowers DTR so that the modem hangs up (a socket is shut down).
  virtual void PortDropDtr() = 0;
  // Sends what the line takes now of what the layer buffers, without waiting; called before every
  // wait, whose sleep also ends when the line has room for the rest.
  virtual void PortFlush() = 0;

  // What the door does when more output is queued than the line has taken (a caller who stopped
  // reading): one look at its caller, its sysop and its limits, and a sleep until the line takes
  // more or something else wants the door. Without one (nullptr) the bytes are only queued.
  using TransmitWait = void (*)();
  void SetTransmitWait(TransmitWait wait) { transmit_wait_ = wait; }

 protected:
  TransmitWait transmit_wait_ = nullptr;
};

// The port of this session; installed before DoorStart (a backend, or a test double). Until one
// is installed it is a line without a driver: PortOpen answers false, so a remote session stops
// at start-up, and the other operations do nothing.
Port& ThePort();
// nullptr puts the line without a driver back.
void InstallPort(Port* port);

}  // namespace door
