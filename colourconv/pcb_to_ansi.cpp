#include "colourconv/pcb_to_ansi.h"

#include "colourconv/ansi_colour_texts.h"

namespace colourconv {

std::string PcbToAnsiRule::ColourSequence(char background, char foreground) {
  std::string sequence = "\x1b[";
  // Before the first valid background there is no last digit, so the background is sent. An
  // invalid digit never becomes the last one: its code sends the last valid text again.
  bool send_background = last_background_digit_ != background;
  if (send_background) {
    if (std::optional<std::string_view> text = AnsiBackgroundText(background)) {
      background_text_ = *text;
      last_background_digit_ = background;
    }
  }
  if (std::optional<std::string_view> text = AnsiForegroundText(foreground)) {
    foreground_text_ = *text;
  }
  // A normal colour after a bright one: bold is turned off by a reset, which also clears the
  // background, so it is named again. Every ANSI driver knows this form.
  const bool bright = foreground_text_.starts_with(kBoldPrefix);
  if (bold_sent_ && !bright) {
    sequence.append("0;");
    send_background = true;
  }
  if (send_background) {
    sequence.append(background_text_);
    sequence.push_back(';');
  }
  sequence.append(foreground_text_);
  bold_sent_ = bright;
  return sequence;
}

}  // namespace colourconv
