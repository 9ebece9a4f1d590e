// PCBoard codes to Telegard codes: the "@X" of a colour code (@X1F) becomes the grave accent and
// its two digits follow as ordinary characters; "@CLS@" becomes the ANSI clear-screen sequence.
#pragma once

#include <optional>

#include "colourconv/at_code_unit.h"
#include "colourconv/clear_screen_code.h"
#include "colourconv/colour_codes.h"
#include "colourconv/unit_stream.h"
#include "shared/case_text.h"

namespace colourconv {

struct PcbToTelegardRule {
  static constexpr char kCodeChar = kAtCodeChar;

  // The units of PcbToAnsiRule but for what a colour code becomes. Written out in each rule: one
  // unit function shared by the two, the colour code left to each, made this one 9% slower.
  template <UnitInput Input, UnitOutput Output>
  void Unit(Input& input, Output& output) {
    const std::optional<char> c2 = CharacterAfterAt(input, output);
    if (!c2) return;
    switch (shared::UpperChar(*c2)) {
      case 'X':
        output.Put(kTelegardCodeChar);
        return;
      case 'C':
        FinishClearScreenCode(input, output, *c2);
        return;
      default:
        output.Put(kAtCodeChar);
        output.Put(*c2);
    }
  }
};

}  // namespace colourconv
