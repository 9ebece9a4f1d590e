// The suite's one text-to-number conversion: leading blanks, an optional sign, then decimal digits
// or "$" and hexadecimal digits, and nothing after. Every number read from a file, a command line,
// a colour code or a reply goes through it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace shared {

// The number, or nothing when the text does not convert (a trailing blank, an empty text, a
// stray character, or a decimal value outside 32 bits). Callers pick their own fallback, mostly 0.
std::optional<int32_t> TextToNumber(std::string_view text);

// TextToNumber with the common fallback of 0.
inline int32_t TextToNumberOrZero(std::string_view text) {
  return TextToNumber(text).value_or(0);
}

}  // namespace shared
