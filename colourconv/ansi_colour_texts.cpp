/*
 * Turns a colour digit into its ANSI parameter text by table lookup, giving nothing for other
 * characters.
 */
#include "colourconv/ansi_colour_texts.h"

#include <array>

namespace colourconv {

namespace {

// Indexed by PC colour number, where 1 is blue and 4 red, the reverse of ANSI's order.
constexpr std::array<std::string_view, 8> kBackgroundTexts = {"40", "44", "42", "46",
                                                              "41", "45", "43", "47"};

constexpr std::array<std::string_view, 16> kForegroundTexts = {
    "30m",   "34m",   "32m",   "36m",   "31m",   "35m",   "33m",   "37m",
    "1;30m", "1;34m", "1;32m", "1;36m", "1;31m", "1;35m", "1;33m", "1;37m"};

}  // namespace

std::optional<std::string_view> AnsiBackgroundText(char digit) {
  if (digit < '0' || digit > '7') return std::nullopt;
  return kBackgroundTexts[digit - '0'];
}

std::optional<std::string_view> AnsiForegroundText(char digit) {
  if (digit >= '0' && digit <= '9') return kForegroundTexts[digit - '0'];
  // 'C' gives index 12, "1;31m", bright red; lower-case letters get no text.
  if (digit >= 'A' && digit <= 'F') return kForegroundTexts[digit - 'A' + 10];
  return std::nullopt;
}

}  // namespace colourconv
