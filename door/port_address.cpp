/*
 * Turns the text of an environment variable into a PortAddress. The suffixes come off the end
 * first and are kept as switches, the rest is matched against the forms, and the switches are then
 * copied onto the address that results. Descriptor and port numbers pass through one strict
 * decimal reader, so a sign or a blank makes the address invalid. No state is kept: each lookup
 * reads the environment again.
 */
#include "door/port_address.h"

#include <charconv>

#include "platform/environment.h"

namespace door {

namespace {

constexpr std::string_view kVariablePrefix = "DOOR_COM";

// The suffixes after a line's form, each a switch of the address.
struct Suffix {
  std::string_view text;
  bool PortAddress::*flag;
};
constexpr Suffix kSuffixes[] = {
    {",raw", &PortAddress::raw},
    {",telnet", &PortAddress::telnet},
    {",utf8", &PortAddress::utf8},
};

// Plain decimal digits, nothing else, no more than `maximum`.
std::optional<int> DecimalNumber(std::string_view text, int maximum) {
  // Nine digits at most (999999999) fit an int, so the conversion below cannot overflow and its
  // result needs no check. Ten characters are refused even when they are leading zeros.
  if (text.empty() || text.size() > 9) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  if (value > maximum) return std::nullopt;
  return value;
}

std::optional<uint16_t> TcpPort(std::string_view text) {
  std::optional<int> port = DecimalNumber(text, 65535);
  if (!port || *port == 0) return std::nullopt;
  return static_cast<uint16_t>(*port);
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// HOST:PORT, the host an IPv6 address in brackets or anything without a colon after it.
std::optional<PortAddress> TcpAddress(std::string_view text) {
  // The last colon splits host from port: "[::1]:23" gives "[::1]" and 23, while "::1:23" leaves
  // the host "::1", refused below for its colon.
  const size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string_view host = text.substr(0, colon);
  std::optional<uint16_t> port = TcpPort(text.substr(colon + 1));
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  } else if (host.find(':') != std::string_view::npos) {
    return std::nullopt;  // an IPv6 address needs its brackets
  }
  if (host.empty() || !port) return std::nullopt;
  PortAddress address{.kind = PortAddress::Kind::kTcp, .host = std::string(host), .port = *port};
  return address;
}

// Takes the suffixes off the end of `text`: their switches, or nullopt when one is there twice
// or two contradict each other.
std::optional<PortAddress> TakeSuffixes(std::string_view& text) {
  PortAddress switches;
  // Passes repeat until one takes nothing, which allows any order: "fd:3,raw,utf8" loses ",utf8"
  // in the first pass, ",raw" in the second, and the third ends the loop.
  for (bool taken = true; taken;) {
    taken = false;
    for (const Suffix& suffix : kSuffixes) {
      // A text that is nothing but a suffix is left whole, and then matches no form.
      if (text.size() <= suffix.text.size() || !text.ends_with(suffix.text)) continue;
      if (switches.*suffix.flag) return std::nullopt;
      switches.*suffix.flag = true;
      text.remove_suffix(suffix.text.size());
      taken = true;
    }
  }
  if (switches.raw && switches.telnet) return std::nullopt;
  return switches;
}

}  // namespace

std::optional<PortAddress> ParsePortAddress(std::string_view text) {
  const std::optional<PortAddress> switches = TakeSuffixes(text);
  if (!switches) return std::nullopt;
  std::optional<PortAddress> address;
  if (StartsWith(text, "/")) {
    address = PortAddress{.kind = PortAddress::Kind::kDevice, .path = std::string(text)};
  } else if (text == "stdio") {
    address = PortAddress{.kind = PortAddress::Kind::kStdio};
  } else if (StartsWith(text, "fd:")) {
    if (std::optional<int> fd = DecimalNumber(text.substr(3), 1 << 20)) {
      address = PortAddress{.kind = PortAddress::Kind::kDescriptor, .descriptor = *fd};
    }
  } else if (StartsWith(text, "tcp:")) {
    address = TcpAddress(text.substr(4));
  } else if (StartsWith(text, "listen:")) {
    if (std::optional<uint16_t> port = TcpPort(text.substr(7))) {
      address = PortAddress{.kind = PortAddress::Kind::kListen, .port = *port};
    }
  }
  if (!address) return std::nullopt;
  // An unknown suffix was never taken off: "stdio,foo" has already failed as a form, but after a
  // device path it has become part of the path.
  for (const Suffix& suffix : kSuffixes) (*address).*suffix.flag = (*switches).*suffix.flag;
  return address;
}

std::string PortVariableName(int com_number) {
  return std::string(kVariablePrefix) + std::to_string(com_number);
}

std::optional<PortAddress> SessionPortAddress(int port_number) {
  std::optional<std::string> named = platform::EnvironmentValue(PortVariableName(port_number + 1));
  if (!named || named->empty()) {
    return PortAddress{.kind = PortAddress::Kind::kDevice,
                       .path = "/dev/ttyS" + std::to_string(port_number)};
  }
  return ParsePortAddress(*named);
}

bool CallerOnStandardIo() {
  for (const std::string& name : platform::EnvironmentNames()) {
    if (!StartsWith(name, kVariablePrefix)) continue;
    // Only digits may follow the prefix, so a name such as DOOR_COMMENT is passed over.
    if (!DecimalNumber(std::string_view(name).substr(kVariablePrefix.size()), 1 << 20)) continue;
    std::optional<PortAddress> address =
        ParsePortAddress(platform::EnvironmentValue(name).value_or(""));
    if (address && address->kind == PortAddress::Kind::kStdio) return true;
  }
  return false;
}

}  // namespace door
