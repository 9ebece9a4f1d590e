// The opening of a unit of the converters whose codes begin with "@" (PCBoard and WildCat): a
// unit that begins with any other character is that character alone, copied unchanged.
#pragma once

#include <optional>

#include "colourconv/unit_stream.h"

namespace colourconv {

inline constexpr char kAtCodeChar = '@';

// Reads the unit's first character: nullopt when it was an ordinary one (copied, the unit is
// done), else the character after the "@". Always inlined, as the clear-screen code is.
template <UnitInput Input, UnitOutput Output>
[[gnu::always_inline]] inline std::optional<char> CharacterAfterAt(Input& input, Output& output) {
  const char first = input.ReadChar();
  if (first == kAtCodeChar) return input.ReadChar();
  output.Put(first);
  return std::nullopt;
}

}  // namespace colourconv
