// A line setting as a sysop or a BBS's code substitution writes it (/C, DOOR_COM<n>), parsed as
// the door parses it before it starts.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "door/port_address.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(fuzz::InputText(data, size));
  const std::optional<door::PortAddress> address = door::ParsePortAddress(text);
  FUZZ_CHECK(address.has_value() == !door::UnusableLineSetting(text).has_value());
  if (!address) return 0;
  using Kind = door::PortAddress::Kind;
  switch (address->kind) {
    case Kind::kDevice:
      FUZZ_CHECK(address->path == text && text.starts_with('/'));
      break;
    case Kind::kUnix:
      FUZZ_CHECK(!address->path.empty());
      break;
    case Kind::kDescriptor:
      FUZZ_CHECK(address->descriptor >= 0);
      break;
    case Kind::kTcp:
      FUZZ_CHECK(!address->host.empty() && address->port != 0);
      break;
    case Kind::kListen:
      FUZZ_CHECK(address->port != 0);
      break;
    case Kind::kStdio:
      break;
  }
  FUZZ_CHECK(address->raw == (address->kind != Kind::kDevice && text.ends_with(",raw")));
  return 0;
}
