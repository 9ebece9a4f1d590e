// WildCat codes to Telegard codes: "@", two characters and "@" (@0F@) become the grave accent and
// the two characters; "@CLS@" becomes the ANSI clear-screen sequence. A code whose first
// character is "C" or "c" is taken for a clear-screen code.
#pragma once

#include <optional>

#include "colourconv/at_code_unit.h"
#include "colourconv/clear_screen_code.h"
#include "colourconv/colour_codes.h"
#include "colourconv/unit_stream.h"
#include "shared/case_text.h"

namespace colourconv {

struct WildcatToTelegardRule {
  static constexpr char kCodeChar = kAtCodeChar;

  template <UnitInput Input, UnitOutput Output>
  void Unit(Input& input, Output& output) {
    const std::optional<char> c2 = CharacterAfterAt(input, output);
    if (!c2) return;
    if (shared::UpperChar(*c2) == 'C') {
      FinishClearScreenCode(input, output, *c2);
      return;
    }
    const char c3 = input.ReadChar();
    const char c4 = input.ReadChar();
    if (c4 == kAtCodeChar) {
      output.Put(kTelegardCodeChar);
      output.Put(*c2);
      output.Put(c3);
      return;
    }
    output.Put(kAtCodeChar);
    output.Put(*c2);
    output.Put(c3);
    output.Put(c4);
  }
};

}  // namespace colourconv
