// PCBoard codes to Telegard codes: the "@X" of a colour code (@X1F) becomes the grave accent and
// its two digits follow as ordinary characters; "@CLS@" becomes the ANSI clear-screen sequence.
#pragma once

#include "colourconv/at_code_unit.h"
#include "colourconv/colour_codes.h"
#include "colourconv/pcb_code_unit.h"
#include "colourconv/unit_stream.h"

namespace colourconv {

struct PcbToTelegardRule {
  static constexpr char kCodeChar = kAtCodeChar;

  template <UnitInput Input, UnitOutput Output>
  void Unit(Input& input, Output& output) {
    PcbCodeUnit(input, output, [&] { output.Put(kTelegardCodeChar); });
  }
};

}  // namespace colourconv
