// Numbers as the suite shows and writes them: decimal, no leading zeros or blanks, "-" when
// negative.
#pragma once

#include <cstdint>
#include <string>

namespace shared {

std::string IntToText(int16_t value);
std::string WordToText(uint16_t value);
std::string LongToText(int32_t value);

}  // namespace shared
