// PCBoard codes to ANSI sequences: a colour code @X<background><foreground> becomes one ANSI
// colour sequence, "@CLS@" the clear-screen sequence. The background is sent only when it differs
// from the one of the previous colour code, so the rule keeps colour state for the whole run; a
// normal foreground after a bright one resets the attributes first ("0;"), so that bold ends.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "colourconv/at_code_unit.h"
#include "colourconv/clear_screen_code.h"
#include "colourconv/unit_stream.h"
#include "shared/case_text.h"

namespace colourconv {

class PcbToAnsiRule {
 public:
  static constexpr char kCodeChar = kAtCodeChar;

  template <UnitInput Input, UnitOutput Output>
  void Unit(Input& input, Output& output) {
    const std::optional<char> c2 = CharacterAfterAt(input, output);
    if (!c2) return;
    switch (shared::UpperChar(*c2)) {
      case 'X': {
        // Both digits are consumed whatever they are, Ctrl-Z from a read past the end included.
        char background = input.ReadChar();
        char foreground = input.ReadChar();
        output.Put(std::string_view(ColourSequence(background, foreground)));
        return;
      }
      case 'C':
        FinishClearScreenCode(input, output, *c2);
        return;
      default:
        output.Put(kAtCodeChar);
        output.Put(*c2);
    }
  }

  // The sequence for one colour code, "ESC[44;1;37m" or, with the background unchanged,
  // "ESC[1;37m", or after a bright foreground "ESC[0;44;37m"; the code becomes the run's current
  // colour.
  std::string ColourSequence(char background, char foreground);

 private:
  // The background digit of the last colour code that had a valid one; none before the first.
  std::optional<char> last_background_digit_;
  // The texts of the last valid digits. A digit outside the tables keeps the text of the last
  // valid one; before any, the DOS start colours (light grey on black) stand in, so that every
  // colour code gives a complete sequence.
  std::string_view background_text_ = "40";
  std::string_view foreground_text_ = "37m";
  // The last sequence left bold on.
  bool bold_sent_ = false;

  static constexpr std::string_view kBoldPrefix = "1;";
};

}  // namespace colourconv
