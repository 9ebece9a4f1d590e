// PCBoard codes to Telegard codes: the "@X" of a colour code (@X1F) becomes the grave accent and
// its two digits follow as ordinary characters; "@CLS@" becomes the ANSI clear-screen sequence.
#pragma once

#include "colourconv/clear_screen_code.h"
#include "colourconv/colour_codes.h"
#include "colourconv/unit_stream.h"
#include "shared/case_text.h"

namespace colourconv {

struct PcbToTelegardRule {
  static constexpr char kCodeChar = '@';

  template <UnitInput Input, UnitOutput Output>
  void Unit(Input& input, Output& output) {
    char c1 = input.ReadChar();
    if (c1 != '@') {
      output.Put(c1);
      return;
    }
    char c2 = input.ReadChar();
    switch (shared::UpperChar(c2)) {
      case 'X':
        output.Put(kTelegardCodeChar);
        return;
      case 'C':
        FinishClearScreenCode(input, output, c2);
        return;
      default:
        output.Put(c1);
        output.Put(c2);
    }
  }
};

}  // namespace colourconv
