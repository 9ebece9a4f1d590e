// The parameter texts of the ANSI colour sequences that PCBoard colour digits become. The digits
// follow the DOS colour index to ANSI colour mapping (blue 1 is ANSI 4, red 4 is ANSI 1, cyan 3
// is ANSI 6, brown 6 is ANSI 3); foregrounds 8 to F are the bright forms, marked "1;".
#pragma once

#include <optional>
#include <string_view>

namespace colourconv {

// "0" to "7" give "40" to "47"; any other character has no text.
std::optional<std::string_view> AnsiBackgroundText(char digit);

// "0" to "9" and "A" to "F" (capitals only) give the foreground with its closing "m", such as
// "37m" or "1;33m"; any other character has no text.
std::optional<std::string_view> AnsiForegroundText(char digit);

}  // namespace colourconv
