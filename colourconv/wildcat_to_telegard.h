// WildCat codes to Telegard codes: "@", two characters and "@" (@0F@) become the grave accent and
// the two characters; "@CLS@" becomes the ANSI clear-screen sequence. A code whose first
// character is "C" or "c" is taken for a clear-screen code.
#pragma once

#include "colourconv/clear_screen_code.h"
#include "colourconv/colour_codes.h"
#include "colourconv/unit_stream.h"
#include "shared/case_text.h"

namespace colourconv {

struct WildcatToTelegardRule {
  static constexpr char kCodeChar = '@';

  template <UnitInput Input, UnitOutput Output>
  void Unit(Input& input, Output& output) {
    char c1 = input.ReadChar();
    if (c1 != '@') {
      output.Put(c1);
      return;
    }
    char c2 = input.ReadChar();
    if (shared::UpperChar(c2) == 'C') {
      FinishClearScreenCode(input, output, c2);
      return;
    }
    char c3 = input.ReadChar();
    char c4 = input.ReadChar();
    if (c4 == '@') {
      output.Put(kTelegardCodeChar);
      output.Put(c2);
      output.Put(c3);
      return;
    }
    output.Put(c1);
    output.Put(c2);
    output.Put(c3);
    output.Put(c4);
  }
};

}  // namespace colourconv
