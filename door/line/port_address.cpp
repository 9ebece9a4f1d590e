/*
 * Turns the text that names a line into a PortAddress, and picks which text applies.
 * ParsePortAddress takes the suffixes off the end first, then matches the rest against the forms.
 * FindLineSetting ranks the sources and returns the text unparsed with its origin, so a bad
 * setting can still be shown as written. The two checks that take only the /C option know no port
 * number, so without that option they look at the DOOR_COM variables as a group.
 */
#include "door/line/port_address.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "platform/system/command_line.h"
#include "platform/system/environment.h"

namespace door {

namespace {

constexpr std::string_view kVariablePrefix = "DOOR_COM";

// The suffixes after a line's form, each a switch of the address.
struct Suffix {
  std::string_view text;
  // A pointer to member, so that one table serves both to set a switch and to copy it into the
  // final address.
  bool PortAddress::*flag;
};
constexpr Suffix kSuffixes[] = {
    {",raw", &PortAddress::raw},
    {",telnet", &PortAddress::telnet},
    {",utf8", &PortAddress::utf8},
};

// Plain decimal digits, nothing else, no more than `maximum`.
std::optional<int> DecimalNumber(std::string_view text, int maximum) {
  // Nine digits fit an int, so the conversion below cannot overflow and its result needs no test.
  // Signs and blanks fail the digit test.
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
  // The last colon splits host from port: "[::1]:2323" gives "[::1]" and 2323, while "::1:23"
  // leaves the host "::1", which is refused for its bare colons.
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
  // Passes repeat until one takes nothing, which allows any order. With "fd:3,raw,utf8" the first
  // pass takes ",utf8", the second ",raw", and the third ends the loop with "fd:3" left.
  for (bool taken = true; taken;) {
    taken = false;
    for (const Suffix& suffix : kSuffixes) {
      // Something must remain before the suffix, so a text that is only ",raw" is left whole and
      // then matches no form.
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

// The DOOR_COM<n> variables that are set, with their values.
std::vector<LineSetting> PortVariables() {
  std::vector<LineSetting> settings;
  for (const std::string& name : platform::EnvironmentNames()) {
    if (!StartsWith(name, kVariablePrefix)) continue;
    // The rest of the name must be a number: DOOR_COM2 counts, DOOR_COM and DOOR_COMX do not.
    if (!DecimalNumber(std::string_view(name).substr(kVariablePrefix.size()), 1 << 20)) continue;
    settings.push_back({name, platform::EnvironmentValue(name).value_or("")});
  }
  return settings;
}

bool NamesStandardIo(std::string_view text) {
  // Parsing, rather than comparing with "stdio", also recognizes "stdio,telnet". A text that does
  // not parse counts as no.
  std::optional<PortAddress> address = ParsePortAddress(text);
  return address && address->kind == PortAddress::Kind::kStdio;
}

}  // namespace

std::optional<PortAddress> ParsePortAddress(std::string_view text) {
  // This shortens the local view `text`, so it must come before the comparisons below, which
  // expect the bare form.
  const std::optional<PortAddress> switches = TakeSuffixes(text);
  if (!switches) return std::nullopt;
  std::optional<PortAddress> address;
  if (StartsWith(text, "/")) {
    address = PortAddress{.kind = PortAddress::Kind::kDevice, .path = std::string(text)};
  } else if (text == "stdio") {
    address = PortAddress{.kind = PortAddress::Kind::kStdio};
  } else if (StartsWith(text, "fd:")) {
    // A number that fails leaves `address` empty, so "fd:-1" ends in nullopt below.
    if (std::optional<int> fd = DecimalNumber(text.substr(3), 1 << 20)) {
      address = PortAddress{.kind = PortAddress::Kind::kDescriptor, .descriptor = *fd};
    }
  } else if (StartsWith(text, "tcp:")) {
    address = TcpAddress(text.substr(4));
  } else if (StartsWith(text, "unix:")) {
    if (text.size() > 5) {
      address = PortAddress{.kind = PortAddress::Kind::kUnix, .path = std::string(text.substr(5))};
    }
  } else if (StartsWith(text, "listen:")) {
    if (std::optional<uint16_t> port = TcpPort(text.substr(7))) {
      address = PortAddress{.kind = PortAddress::Kind::kListen, .port = *port};
    }
  }
  if (!address) return std::nullopt;
  // Each branch built a new address with its switches off, so they are copied in last.
  for (const Suffix& suffix : kSuffixes) (*address).*suffix.flag = (*switches).*suffix.flag;
  return address;
}

std::string PortVariableName(int com_number) {
  return std::string(kVariablePrefix) + std::to_string(com_number);
}

std::string LineSetting::Describe() const {
  if (origin == "/C") return origin + text;
  if (StartsWith(origin, kVariablePrefix)) return origin + "=" + text;
  return origin + " (" + text + ")";
}

std::optional<std::string> LineOptionOfCommandLine() {
  std::optional<std::string> line;
  for (int i = 1; i <= platform::ParamCount(); ++i) {
    const std::string parameter = platform::ParamStr(i);
    if (parameter.size() >= 2 && parameter[0] == '/' &&
        (parameter[1] == 'C' || parameter[1] == 'c')) {
      // Later options overwrite earlier ones. A bare "/C" yields an empty string, which still
      // counts as given.
      line = parameter.substr(2);
    }
  }
  return line;
}

LineSetting FindLineSetting(int port_number, const std::optional<std::string>& line_option,
                            std::string_view drop_file_line) {
  // Tested for presence, not content: even an empty option outranks the drop file and the
  // variable.
  if (line_option) return {"/C", *line_option};
  if (!drop_file_line.empty()) {
    return {std::string(kDropFileLineOrigin), std::string(drop_file_line)};
  }
  // Ports count from 0, variables and COM names from 1: port 0 reads DOOR_COM1 and falls back to
  // COM1 at /dev/ttyS0.
  const std::string variable = PortVariableName(port_number + 1);
  std::optional<std::string> named = platform::EnvironmentValue(variable);
  if (!named || named->empty()) {
    return {"COM" + std::to_string(port_number + 1), "/dev/ttyS" + std::to_string(port_number)};
  }
  return {variable, *named};
}

bool CallerOnStandardIo(const std::optional<std::string>& line_option) {
  if (line_option) return NamesStandardIo(*line_option);
  return std::ranges::any_of(
      PortVariables(), [](const LineSetting& setting) { return NamesStandardIo(setting.text); });
}

std::optional<std::string> UnusableLineSetting(const std::optional<std::string>& line_option) {
  std::vector<LineSetting> settings;
  if (line_option) {
    settings.push_back({"/C", *line_option});
  } else {
    settings = PortVariables();
  }
  for (const LineSetting& setting : settings) {
    // An empty variable is no setting: COM<n> is then the serial port.
    if (setting.origin != "/C" && setting.text.empty()) continue;
    // The first setting that does not parse ends the search, so one is reported even if several
    // are bad.
    if (!ParsePortAddress(setting.text)) return setting.Describe();
  }
  return std::nullopt;
}

}  // namespace door
