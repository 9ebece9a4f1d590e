// The SGR sequences the output writer sends for the DOS colour indexes, built from the one table
// of ANSI colour numbers (shared/ansi_colours.h), which the local emulation reads backwards.
#pragma once

#include <array>
#include <cstdint>

#include "shared/ansi_colours.h"

namespace door {

// The sequence that selects DOS foreground 0-15 when the background is black (or the colour is
// bright, whose "1" form keeps the background): ESC [ 0 ; 3 n m, or ESC [ 1 ; 3 n m.
inline constexpr std::array<shared::ShortText, 16> kForegroundSequence =
    shared::TextsByColour<16>([](uint8_t index) {
      shared::ShortText text;
      text += index < 8 ? "\x1b[0;3" : "\x1b[1;3";
      text += shared::AnsiDigitOfDos(index);
      text += 'm';
      return text;
    });

// The sequence that selects DOS background 0-7: ESC [ 4 n m.
inline constexpr std::array<shared::ShortText, 8> kBackgroundSequence =
    shared::TextsByColour<8>([](uint8_t index) {
      shared::ShortText text;
      text += "\x1b[4";
      text += shared::AnsiDigitOfDos(index);
      text += 'm';
      return text;
    });

}  // namespace door
