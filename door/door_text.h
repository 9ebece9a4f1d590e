// The text conversions of the door runtime. Case conversion is the suite's; WordToText also leaves
// its result in the session's NumberText.
#pragma once

#include <cstdint>
#include <string>

#include "shared/case_text.h"

namespace door {

using shared::LowerChar;
using shared::LowerText;
using shared::UpperText;

// The number in decimal without sign, leading zeros or fill; also left in Session.NumberText.
std::string WordToText(uint16_t value);

}  // namespace door
