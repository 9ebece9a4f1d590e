// The text conversions of the door runtime. Case conversion is the suite's; the number texts are
// shared/number_text's, also left in the session's NumberText.
#pragma once

#include <cstdint>
#include <string>

#include "shared/case_text.h"

namespace door {

using shared::LowerChar;
using shared::LowerText;
using shared::UpperText;

// The value in decimal, "-" when negative, no blanks or zeros in front; also left in
// Session.NumberText.
std::string IntToText(int16_t value);
// The number in decimal without sign, leading zeros or fill; also left in Session.NumberText.
std::string WordToText(uint16_t value);

}  // namespace door
