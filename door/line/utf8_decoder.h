// The caller's line in UTF-8, the receiving side: what a caller's UTF-8 terminal types comes in
// as the PC characters the door knows. ASCII, its control bytes included, stays as it is; a
// character with a PC glyph becomes that byte (U+00E9 is 82h, U+2554 is C9h); a character the PC
// lacks, and one whose glyph stands for a control byte (U+263A, the picture of 01h), is a "?". A
// character split between reads is joined. A byte that cannot start or go on a character, an
// overlong form, a surrogate and anything beyond U+10FFFF are a "?" for each ill-formed part (as
// Unicode counts the maximal parts), so the output never exceeds the input.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace door {

class Utf8Decoder {
 public:
  // Appends the PC-character form of the UTF-8 `bytes` to `out`; a character that `bytes` leaves
  // unfinished is held for the next call.
  void Decode(std::string_view bytes, std::string& out);

 private:
  // Starts a character with `byte`, or writes what a byte that stands alone becomes.
  void Start(uint8_t byte, std::string& out);

  int missing_ = 0;      // continuation bytes the held character still needs
  char32_t code_ = 0;    // its bits so far
  uint8_t low_ = 0x80;   // the range the next continuation byte must be in: narrower after the
  uint8_t high_ = 0xBF;  // leads that would allow overlong forms, surrogates or beyond U+10FFFF
};

}  // namespace door
