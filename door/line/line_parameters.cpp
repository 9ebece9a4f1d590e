#include "door/line/line_parameters.h"

namespace door {

namespace {

struct RateCode {
  uint16_t rate;
  uint8_t byte;
};

// The three-bit rate code has no room above 38400: 57600 reuses the code of 300, and every rate
// above it the code of 1200.
constexpr RateCode kRateCodes[] = {
    {300, 0x43},  {600, 0x63},   {1200, 0x83},  {2400, 0xA3},  {4800, 0xC3},
    {9600, 0xE3}, {19200, 0x03}, {38400, 0x23}, {57600, 0x43},
};

}  // namespace

uint8_t LineParameterByte(uint16_t rate, uint8_t current) {
  if (rate >= 57601) return 0x83;
  for (const RateCode& code : kRateCodes) {
    if (code.rate == rate) return code.byte;
  }
  return current;
}

}  // namespace door
