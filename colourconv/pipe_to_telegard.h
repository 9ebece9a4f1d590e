// Pipe codes to Telegard codes: every "|" becomes the grave accent, whatever follows it.
#pragma once

#include "colourconv/colour_codes.h"
#include "colourconv/unit_stream.h"

namespace colourconv {

struct PipeToTelegardRule {
  static constexpr char kCodeChar = '|';

  template <UnitInput Input, UnitOutput Output>
  void Unit(Input& input, Output& output) {
    char c = input.ReadChar();
    output.Put(c == '|' ? kTelegardCodeChar : c);
  }
};

}  // namespace colourconv
