/*
 * Turns text with embedded colour codes into screen attributes and characters. One parser decides
 * what is a code for both the screen and the plain-text path, so the two agree on which characters
 * show. A colour outlasts the call that set it, since it lives in the screen's attribute.
 */
#include "voteedit/local_pipe_writer.h"

#include <cstdint>
#include <optional>

#include "platform/console/console.h"
#include "shared/text_to_number.h"

namespace voteedit {

namespace {

// What a code does to the attribute, or nothing when the two characters are no code.
std::optional<uint8_t> CodedAttribute(std::string_view code, uint8_t attribute) {
  std::optional<int32_t> number = shared::TextToNumber(code);
  if (!number) return std::nullopt;
  uint8_t v = static_cast<uint8_t>(*number);
  if (v >= 1 && v <= 15) return static_cast<uint8_t>((attribute & 0x70) | v);
  // The mask 0x8F keeps blink and foreground: 20 turns 0x07 into 0x47, and 28 gives the same
  // background.
  if (v >= 16 && v <= 31) return static_cast<uint8_t>((attribute & 0x8F) | ((v - 16) & 0x07) << 4);
  return std::nullopt;
}

// The attribute that the colour code at text[i] makes of `attribute`, or nothing when no code
// starts there.
std::optional<uint8_t> CodeAt(std::string_view text, size_t i, uint8_t attribute) {
  if (text[i] != '|' || i + 2 >= text.size()) return std::nullopt;
  return CodedAttribute(text.substr(i + 1, 2), attribute);
}

}  // namespace

void LocalWritePlain(std::string_view text) {
  platform::TheScreen().Write(text);
  platform::TheConsole().CheckBreak();
}

void LocalPipeWrite(std::string_view text) {
  platform::Screen& screen = platform::TheScreen();
  size_t i = 0;
  while (i < text.size()) {
    // Reading the attribute afresh lets codes add up: from 0x07, "|15" gives 0x0F, then "|17"
    // gives 0x1F.
    if (std::optional<uint8_t> attribute = CodeAt(text, i, screen.Attribute())) {
      screen.SetAttribute(*attribute);
      i += 3;
      continue;
    }
    screen.Write(text[i]);
    ++i;
  }
  platform::TheConsole().CheckBreak();
}

std::string PlainText(std::string_view text) {
  std::string plain;
  for (size_t i = 0; i < text.size(); ++i) {
    // The 0 is only a placeholder, as the attribute never affects whether a code is found.
    if (CodeAt(text, i, 0)) {
      // The loop's own step skips the third character.
      i += 2;
    } else {
      plain += text[i];
    }
  }
  return plain;
}

void LocalPipeWriteLn(std::string_view text) {
  LocalPipeWrite(text);
  LocalWritePlain("\r\n");
}

void LocalPipeCentreLn(std::string_view text) {
  platform::Screen& screen = platform::TheScreen();
  int column = (platform::Screen::kColumns - static_cast<int>(text.size())) / 2;
  screen.MoveCursor(column, screen.CursorRow());
  LocalPipeWriteLn(text);
}

void LocalPipeKeyPrompt(std::string_view text) {
  LocalPipeWrite(text);
  platform::Keyboard& keyboard = platform::TheKeyboard();
  keyboard.ReadKey();
  keyboard.DiscardWaiting();
}

}  // namespace voteedit
