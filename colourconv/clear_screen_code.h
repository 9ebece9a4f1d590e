// The clear-screen code "@CLS@" (letters in either case, the closing "@" exact), shared by the
// PCBoard and WildCat converters. It becomes the ANSI clear-screen sequence; a code that fails
// part way is copied as read, and the characters read for it are not looked at again.
#pragma once

#include <string_view>

#include "colourconv/colour_codes.h"
#include "colourconv/unit_stream.h"
#include "shared/case_text.h"

namespace colourconv {

// Finishes a unit that began with "@" and then `c2`, a "C" or "c". Always inlined: a call would
// take the addresses of the caller's input and output, which then could no longer live in
// registers for the characters of every other unit.
template <UnitInput Input, UnitOutput Output>
[[gnu::always_inline]] inline void FinishClearScreenCode(Input& input, Output& output, char c2) {
  char read[5] = {'@', c2};
  size_t count = 2;
  for (char expected : {'L', 'S'}) {
    read[count] = input.ReadChar();
    if (shared::UpperChar(read[count++]) != expected) {
      output.Put(std::string_view(read, count));
      return;
    }
  }
  read[count] = input.ReadChar();
  if (read[count++] == '@') {
    output.Put(kAnsiClearScreen);
  } else {
    output.Put(std::string_view(read, count));
  }
}

}  // namespace colourconv
