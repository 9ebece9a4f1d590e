// Where the caller's line is. The BBS names the line of COM<n> in the variable DOOR_COM<n>; without
// it COM<n> is the PC's n-th serial port, /dev/ttyS<n-1>. The forms:
//   /dev/ttyS0, /dev/ttyUSB0, /dev/pts/3   a serial device or a pseudo-terminal
//   fd:N                                   descriptor N, handed over already connected
//   stdio                                  standard input and output
//   tcp:HOST:PORT                          a connection to a BBS's door socket
//   listen:PORT                            one caller accepted on 127.0.0.1:PORT
// A socket speaks telnet unless ",raw" follows the form (fd:3,raw).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace door {

struct PortAddress {
  enum class Kind { kDevice, kDescriptor, kStdio, kTcp, kListen };
  Kind kind = Kind::kDevice;
  std::string path = "";  // kDevice
  int descriptor = -1;    // kDescriptor
  std::string host = "";  // kTcp, without the brackets of an IPv6 address
  uint16_t port = 0;      // kTcp, kListen
  bool raw = false;       // ",raw": bytes pass unchanged, no telnet

  bool operator==(const PortAddress&) const = default;
};

// nullopt when `text` is none of the forms.
std::optional<PortAddress> ParsePortAddress(std::string_view text);

// "DOOR_COM1" for COM1.
std::string PortVariableName(int com_number);

// The line of FOSSIL port `port_number` (0 is COM1): what its variable names, or the serial port
// when the variable is not set or empty. nullopt when the variable holds none of the forms.
std::optional<PortAddress> SessionPortAddress(int port_number);

// Some DOOR_COM<n> names standard input and output: the caller is there, and the local console
// must keep off them.
bool CallerOnStandardIo();

}  // namespace door
