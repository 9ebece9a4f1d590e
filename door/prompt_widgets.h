// The small interactive pieces of the runtime: the Yes/No toggle, the fixed-width input field
// with its key filter, the pause prompt of the automatic paging, and the visible length of a text
// with pipe codes that the prompts use to erase themselves with backspaces. Everything they draw
// goes through the output writer and every key comes from GetKey, so both sides see the same and
// the carrier watch, the idle limit and the sysop's hot keys stay in force while they wait.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace door {

// The character a masked field shows for each character typed.
inline constexpr char kMaskCharacter = '*';

// The number of characters the text shows once its pipe codes are taken out: every "|" counts as
// the start of a three-character code, valid or not, and the count wraps as a byte does (a lone
// "|" gives 254).
uint8_t VisibleLength(std::string_view text);

// Shows the question and the yes label after it, then lets the caller toggle between the labels,
// redrawn in place, until Enter: "Y", the left cursor key ("K" locally, "D" from an ANSI
// terminal) choose Yes; "N", the right cursor key ("M" or "C") choose No. True for Yes, which is
// also the answer to Enter alone.
bool AskYesNo(std::string_view question, std::string_view yes_label, std::string_view no_label);

// Waits for a key an input field accepts, dropping every other key without echo: 00h, BS, TAB,
// CR or a printable character 20h-7Eh.
char ReadFieldKey();

// The colour in which an input field drawn in `fore` shows its accepted answer: the bright form
// of a dark colour, the dark form of a bright one, and white for dark grey.
uint8_t AnswerColour(uint8_t fore);

// Reads an answer of at most `width` characters into a field drawn at the cursor in fore on back,
// with BS to correct; after Enter the answer stands in AnswerColour(fore) on the background that
// was current before, and the cursor is at the start of the next line. A field that would reach
// beyond column 79 is shortened to end there, so that its cursor never has to stand past the
// line's end. A masked field shows kMaskCharacter for each character.
void InputField(std::string& answer, uint8_t width, uint8_t fore, uint8_t back, bool masked);

}  // namespace door
