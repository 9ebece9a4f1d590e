// What a converter reads from and writes to. A converter works unit by unit: one ordinary
// character, or one colour code with the characters read to recognise it. It reads with ReadChar
// (a read past the end yields Ctrl-Z) and writes characters and short texts; the end of the input
// is tested between units only.
//
// Every converter rule names its code character: a unit that starts with any other character is
// that character alone, copied unchanged. Runs of such characters can therefore be copied whole.
#pragma once

#include <concepts>
#include <cstddef>
#include <string_view>

namespace colourconv {

template <typename T>
concept UnitInput = requires(T input, char code) {
  { input.ReadChar() } -> std::same_as<char>;
  // The end of the input: nothing left, or the next character is Ctrl-Z.
  { input.AtEnd() } -> std::same_as<bool>;
  // The characters ahead up to the next `code` character or Ctrl-Z, as far as the input holds
  // them (possibly none), taken.
  { input.TakePlainRun(code) } -> std::same_as<std::string_view>;
};

template <typename T>
concept UnitOutput = requires(T output, char c, std::string_view text) {
  output.Put(c);
  output.Put(text);
};

template <typename T>
concept UnitRule = requires {
  { T::kCodeChar } -> std::convertible_to<char>;
};

// Converts the whole input: one unit, then more until the input ends, so even an empty input
// makes one unit. Runs of ordinary characters are copied whole; `count_units(n)` is told how many
// units each step took (the progress dots).
template <UnitRule Rule, UnitInput Input, UnitOutput Output, typename CountUnits>
void ConvertUnits(Rule& rule, Input& input, Output& output, CountUnits&& count_units) {
  // The first unit is taken as a unit whatever it starts with, a Ctrl-Z included.
  rule.Unit(input, output);
  count_units(size_t{1});
  while (!input.AtEnd()) {
    const std::string_view run = input.TakePlainRun(Rule::kCodeChar);
    if (run.empty()) {
      rule.Unit(input, output);
      count_units(size_t{1});
    } else {
      output.Put(run);
      count_units(run.size());
    }
  }
}

}  // namespace colourconv
