/*
 * Answers colour digits with views into two static tables built at compile time, so a lookup is a
 * range check and an array access, and a caller may keep the text between colour codes.
 */
#include "colourconv/ansi_colour_texts.h"

#include <array>

#include "shared/ansi_colours.h"

namespace colourconv {

namespace {

// "4n" for DOS background 0-7.
constexpr std::array<shared::ShortText, 8> kBackgroundTexts =
    shared::TextsByColour<8>([](uint8_t index) {
      shared::ShortText text;
      text += '4';
      text += shared::AnsiDigitOfDos(index);
      return text;
    });

// "3nm" for DOS foreground 0-7, "1;3nm" for the bright 8-15.
constexpr std::array<shared::ShortText, 16> kForegroundTexts =
    shared::TextsByColour<16>([](uint8_t index) {
      shared::ShortText text;
      // The prefix has to come first because PcbToAnsiRule recognises a bright colour by it.
      if (index >= 8) text += "1;";
      text += '3';
      text += shared::AnsiDigitOfDos(index);
      text += 'm';
      return text;
    });

}  // namespace

std::optional<std::string_view> AnsiBackgroundText(char digit) {
  if (digit < '0' || digit > '7') return std::nullopt;
  return kBackgroundTexts[digit - '0'].View();
}

std::optional<std::string_view> AnsiForegroundText(char digit) {
  if (digit >= '0' && digit <= '9') return kForegroundTexts[digit - '0'].View();
  // 'C' gives index 12, bright red, whose text is "1;31m".
  if (digit >= 'A' && digit <= 'F') return kForegroundTexts[digit - 'A' + 10].View();
  return std::nullopt;
}

}  // namespace colourconv
