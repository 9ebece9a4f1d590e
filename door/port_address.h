// Where the caller's line is. The BBS names the line of COM<n> in the variable DOOR_COM<n>; without
// it COM<n> is the PC's n-th serial port, /dev/ttyS<n-1>. The forms:
//   /dev/ttyS0, /dev/ttyUSB0, /dev/pts/3   a serial device or a pseudo-terminal
//   fd:N                                   descriptor N, handed over already connected
//   stdio                                  standard input and output
//   tcp:HOST:PORT                          a connection to a BBS's door socket
//   listen:PORT                            one caller accepted on 127.0.0.1:PORT
// Suffixes may follow any form, in any order, each once (fd:3,raw,utf8; stdio,telnet):
//   ,raw      no telnet on a socket, which speaks it otherwise: a plain byte stream
//   ,telnet   telnet on a line that is no socket (a BBS relaying the caller's raw telnet bytes)
//   ,utf8     the caller's terminal speaks UTF-8: the door's PC characters go out as UTF-8, and
//             what the caller types comes in as PC characters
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
  bool raw = false;       // ",raw": no telnet, even on a socket
  bool telnet = false;    // ",telnet": telnet, also on a line that is no socket
  bool utf8 = false;      // ",utf8": the caller's terminal speaks UTF-8

  bool operator==(const PortAddress&) const = default;
};

// nullopt when `text` is none of the forms, or a suffix is unknown, repeated, or contradicts
// another (",raw,telnet"). A device path is the text before its suffixes, commas and all.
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
