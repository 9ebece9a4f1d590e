#include "colourconv/pcb_to_ansi.h"

#include "colourconv/ansi_colour_texts.h"

namespace colourconv {

std::string PcbToAnsiRule::ColourSequence(char background, char foreground) {
  std::string sequence = "\x1b[";
  // Before the first valid background there is no last digit, so the background is sent. An
  // invalid digit never becomes the last one: its code sends the last valid text again.
  if (last_background_digit_ != background) {
    if (std::optional<std::string_view> text = AnsiBackgroundText(background)) {
      background_text_ = *text;
      last_background_digit_ = background;
    }
    sequence.append(background_text_);
    sequence.push_back(';');
  }
  if (std::optional<std::string_view> text = AnsiForegroundText(foreground)) {
    foreground_text_ = *text;
  }
  sequence.append(foreground_text_);
  return sequence;
}

}  // namespace colourconv
