// The caller's line as the BBS names it (DOOR_COM<n>), any text: parsing never fails badly, and
// the suffixes act alone: a ",utf8" or ",telnet" added to a line that lacks it gives the same line
// with that switch on, and a suffix named twice is refused.
//
// Input: the text.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "door/port_address.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(fuzz::InputText(data, size));
  const std::optional<door::PortAddress> address = door::ParsePortAddress(text);
  if (!address) return 0;
  FUZZ_CHECK(!(address->raw && address->telnet));
  for (const Suffix& suffix : kSuffixes) {
    const std::optional<door::PortAddress> with = door::ParsePortAddress(text + suffix.text);
    if ((*address).*suffix.flag) {
      FUZZ_CHECK(!with);
      continue;
    }
    if (suffix.flag == &door::PortAddress::telnet && address->raw) {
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
