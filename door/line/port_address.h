// Where the caller's line is. The BBS names it in the door's /C option, or in a drop file that
// carries the line's handle (DOOR32.SYS), or in the variable DOOR_COM<n> for the drop file's
// COM<n>; with none of them COM<n> is the PC's n-th serial port, /dev/ttyS<n-1>. The forms:
//   /dev/ttyS0, /dev/ttyUSB0, /dev/pts/3   a serial device or a pseudo-terminal
//   fd:N                                   descriptor N, handed over already connected
//   stdio                                  standard input and output
//   tcp:HOST:PORT                          a connection to a BBS's door socket
//   unix:PATH                              a connection to a BBS's Unix-domain door socket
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
  enum class Kind { kDevice, kDescriptor, kStdio, kTcp, kListen, kUnix };
  Kind kind = Kind::kDevice;
  std::string path = "";  // kDevice, kUnix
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

// The forms, for a message that names them.
inline constexpr std::string_view kLineForms =
    "a device path, fd:N, stdio, tcp:HOST:PORT, unix:PATH or listen:PORT, each with the suffixes "
    "\",raw\", \",telnet\" or \",utf8\"";

// "DOOR_COM1" for COM1.
std::string PortVariableName(int com_number);

// The setting that says where the caller's line is, and where the sysop finds it.
struct LineSetting {
  std::string origin;  // "/C", "DOOR32.SYS line 2", "DOOR_COM1", or "COM1" for the serial port
  std::string text;    // the line, in one of the forms

  // The setting as it is written: "/Cfd:3", "DOOR_COM1=stdio", "DOOR32.SYS line 2 (fd:-1)",
  // "COM1 (/dev/ttyS0)".
  std::string Describe() const;
  bool operator==(const LineSetting&) const = default;
};

// The value of the last "/C" option (the letter in either case) on the command line, as written;
// nullopt when there is none. Known before anything else is read, so that the console can keep off
// a caller's standard input and output from the start.
std::optional<std::string> LineOptionOfCommandLine();

// What line 2 of a DOOR32.SYS is called in a LineSetting.
inline constexpr std::string_view kDropFileLineOrigin = "DOOR32.SYS line 2";

// The line of FOSSIL port `port_number` (0 is COM1): the /C option's `line_option` when it is
// given; else `drop_file_line` when the drop file names a line; else what DOOR_COM<port_number+1>
// names, or the serial port when that variable is not set or empty.
LineSetting FindLineSetting(int port_number, const std::optional<std::string>& line_option,
                            std::string_view drop_file_line);

// The caller is on standard input and output, so the local console must keep off them: the /C
// option names stdio, or, without /C, some DOOR_COM<n> does.
bool CallerOnStandardIo(const std::optional<std::string>& line_option);

// A setting the door cannot use (none of the forms), described, or nullopt: the /C option when it
// is given, else every DOOR_COM<n> that is set. The door reports it before it draws anything,
// since it cannot tell where the caller is.
std::optional<std::string> UnusableLineSetting(const std::optional<std::string>& line_option);

}  // namespace door
