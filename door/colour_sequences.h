// The DOS colour indexes as ANSI sees them: the colour digit of each index and the SGR sequences
// the output writer sends for them. The local emulation reads the same table backwards.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace door {

// The ANSI colour digit (after "3" for a foreground, "4" for a background) of DOS index 0-7; the
// bright indexes 8-15 use the digit of index - 8.
inline constexpr std::array<char, 8> kAnsiColourDigit = {'0', '4', '2', '6', '1', '5', '3', '7'};

// The sequence that selects DOS foreground 0-15 when the background is black (or the colour is
// bright, whose "1" form keeps the background).
inline constexpr std::array<std::string_view, 16> kForegroundSequence = {
    "\x1b[0;30m", "\x1b[0;34m", "\x1b[0;32m", "\x1b[0;36m", "\x1b[0;31m", "\x1b[0;35m",
    "\x1b[0;33m", "\x1b[0;37m", "\x1b[1;30m", "\x1b[1;34m", "\x1b[1;32m", "\x1b[1;36m",
    "\x1b[1;31m", "\x1b[1;35m", "\x1b[1;33m", "\x1b[1;37m"};

// The sequence that selects DOS background 0-7.
inline constexpr std::array<std::string_view, 8> kBackgroundSequence = {
    "\x1b[40m", "\x1b[44m", "\x1b[42m", "\x1b[46m", "\x1b[41m", "\x1b[45m", "\x1b[43m", "\x1b[47m"};

// The DOS index 0-7 of ANSI colour digit 0-7 (the inverse of kAnsiColourDigit).
inline constexpr std::array<uint8_t, 8> kDosColourOfAnsiDigit = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace door
