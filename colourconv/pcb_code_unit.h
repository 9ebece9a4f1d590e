// A unit of the converters that read PCBoard codes: "@X" opens the colour code, which each
// converter finishes in its own way; "@C" may open the clear-screen code "@CLS@"; any other "@"
// is copied with the character after it.
#pragma once

#include <optional>

#include "colourconv/at_code_unit.h"
#include "colourconv/clear_screen_code.h"
#include "colourconv/unit_stream.h"
#include "shared/case_text.h"

namespace colourconv {

// Reads one unit; `finish_colour_code()` is called after the "@X" of a colour code. Always
// inlined, as the clear-screen code is.
template <UnitInput Input, UnitOutput Output, typename FinishColourCode>
[[gnu::always_inline]] inline void PcbCodeUnit(Input& input, Output& output,
                                               FinishColourCode&& finish_colour_code) {
  const std::optional<char> c2 = CharacterAfterAt(input, output);
  if (!c2) return;
  switch (shared::UpperChar(*c2)) {
    case 'X':
      finish_colour_code();
      return;
    case 'C':
      FinishClearScreenCode(input, output, *c2);
      return;
    default:
      output.Put(kAtCodeChar);
      output.Put(*c2);
  }
}

}  // namespace colourconv
