// The code characters and sequences that more than one converter writes.
#pragma once

#include <string_view>

namespace colourconv {

// A Telegard colour code is this character followed by the background and foreground digits.
inline constexpr char kTelegardCodeChar = '`';

inline constexpr std::string_view kAnsiClearScreen = "\x1b[2J";

}  // namespace colourconv
