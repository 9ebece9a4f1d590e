// A line setting as a sysop or a BBS's code substitution writes it (/C, DOOR_COM<n>), any text,
// parsed as the door parses it before it starts: parsing never fails badly, a setting is usable
// exactly when it parses, each form's fields hold, and the suffixes act alone: a ",utf8" or
// ",telnet" added to a line that lacks it gives the same line with that switch on, and a suffix
// named twice is refused.
//
// Input: the text.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "door/line/port_address.h"
#include "fuzz/fuzz_support.h"

namespace {

struct Suffix {
  const char* text;
  bool door::PortAddress::*flag;
};

constexpr Suffix kSuffixes[] = {
    {",utf8", &door::PortAddress::utf8},
    {",telnet", &door::PortAddress::telnet},
};

void CheckFields(const door::PortAddress& address, const std::string& text) {
  using Kind = door::PortAddress::Kind;
  switch (address.kind) {
    case Kind::kDevice:
      FUZZ_CHECK(address.path.starts_with('/') && text.starts_with(address.path));
      break;
    case Kind::kUnix:
      FUZZ_CHECK(!address.path.empty());
      break;
    case Kind::kDescriptor:
      FUZZ_CHECK(address.descriptor >= 0);
      break;
    case Kind::kTcp:
      FUZZ_CHECK(!address.host.empty() && address.port != 0);
      break;
    case Kind::kListen:
      FUZZ_CHECK(address.port != 0);
      break;
    case Kind::kStdio:
      break;
  }
  FUZZ_CHECK(!(address.raw && address.telnet));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(fuzz::InputText(data, size));
  const std::optional<door::PortAddress> address = door::ParsePortAddress(text);
  FUZZ_CHECK(address.has_value() == !door::UnusableLineSetting(text).has_value());
  if (!address) return 0;
  CheckFields(*address, text);
  for (const Suffix& suffix : kSuffixes) {
    const std::optional<door::PortAddress> with = door::ParsePortAddress(text + suffix.text);
    if ((*address).*suffix.flag || (suffix.flag == &door::PortAddress::telnet && address->raw)) {
      FUZZ_CHECK(!with);
      continue;
    }
    FUZZ_CHECK(with.has_value());
    door::PortAddress expected = *address;
    expected.*suffix.flag = true;
    FUZZ_CHECK(*with == expected);
  }
  return 0;
}
