// The PC character set (code page 437) as Unicode: every byte has a glyph, the control range
// 01h-1Fh and 7Fh included, since the PC screen shows those as pictures too. 00h reads as a blank.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace shared {

// The code point of the glyph that the PC screen shows for `byte`.
char32_t Cp437ToUnicode(uint8_t byte);

// The same glyph encoded as UTF-8 (one to three bytes), from a table built at compile time.
std::string_view Cp437ToUtf8(uint8_t byte);

// The byte whose glyph is `code_point`, or nullopt when the PC shows no such glyph. U+0020 is 20h
// (00h shows a blank too); a glyph of the control range gives its control byte (U+263A is 01h).
std::optional<uint8_t> Cp437FromUnicode(char32_t code_point);

// Appends the UTF-8 form of `code_point`; anything beyond U+10FFFF or in the surrogate range is
// written as U+FFFD.
void AppendUtf8(char32_t code_point, std::string& out);

}  // namespace shared
