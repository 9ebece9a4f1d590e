// The line-parameter byte of a FOSSIL driver's set-rate call: bits 7-5 the rate code, then no
// parity, one stop bit and eight data bits.
#pragma once

#include <cstdint>

namespace door {

// The byte for a session rate; a rate without a code of its own keeps `current`.
uint8_t LineParameterByte(uint16_t rate, uint8_t current);

}  // namespace door
