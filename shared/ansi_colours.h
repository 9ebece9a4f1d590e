// The DOS colour indexes as ANSI numbers them, the one table every colour sequence of the suite
// is built from: the door's SGR sequences for the caller, the converter's PCBoard-to-ANSI texts,
// the local emulation reading them back and the terminal that shows the PC screen. Index 0-7 are
// black, blue, green, cyan, red, magenta, brown and light grey; ANSI orders red before blue
// (blue 1 is ANSI 4, red 4 is ANSI 1, cyan 3 is ANSI 6, brown 6 is ANSI 3). The bright indexes
// 8-15 are the bright forms of 0-7.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace shared {

// The ANSI colour number 0-7 of DOS index 0-7.
inline constexpr std::array<uint8_t, 8> kAnsiColourOfDos = {0, 4, 2, 6, 1, 5, 3, 7};

// The DOS index 0-7 of ANSI colour number 0-7.
inline constexpr std::array<uint8_t, 8> kDosColourOfAnsi = [] {
  std::array<uint8_t, 8> dos{};
  for (uint8_t index = 0; index < 8; ++index) dos[kAnsiColourOfDos[index]] = index;
  return dos;
}();

// The ANSI colour digit of DOS index 0-15 (a bright index has its dark form's digit).
constexpr char AnsiDigitOfDos(uint8_t index) {
  return static_cast<char>('0' + kAnsiColourOfDos[index & 0x07]);
}

// A short text made at compile time, such as one colour sequence: its bytes and their count.
struct ShortText {
  std::array<char, 12> chars{};
  uint8_t size = 0;

  constexpr ShortText& operator+=(std::string_view text) {
    for (char c : text) chars[size++] = c;
    return *this;
  }
  constexpr ShortText& operator+=(char c) {
    chars[size++] = c;
    return *this;
  }
  constexpr std::string_view View() const { return {chars.data(), size}; }
};

// One text for each DOS index 0 to N-1, made by `make(index)`.
template <size_t N, typename Make>
constexpr std::array<ShortText, N> TextsByColour(Make make) {
  std::array<ShortText, N> texts{};
  for (size_t index = 0; index < N; ++index) texts[index] = make(static_cast<uint8_t>(index));
  return texts;
}

}  // namespace shared
