// UTF-8 into the PC character set, for what a UTF-8 terminal types: a caller's on the line, the
// sysop's at the keyboard, and the texts a sysop edits. ASCII, its control bytes included, stays
// as it is; a character with a PC glyph becomes that byte (U+00E9 is 82h, U+2554 is C9h). A
// character the PC lacks, and one whose glyph stands for a control byte (U+263A, the picture of
// 01h, which typed would act as the control), is refused; so is every ill-formed part (a byte that
// cannot start or go on a character, an overlong form, a surrogate, anything beyond U+10FFFF, as
// Unicode counts the maximal parts). What a refused part becomes is the reader's choice, so the
// output never exceeds the input. A character split between calls is joined.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace shared {

// What a refused part is written as; nothing for nullopt.
struct Utf8Refusals {
  std::optional<char> lacking;     // a well-formed character without a PC byte
  std::optional<char> ill_formed;  // a part that is no UTF-8
};

// A caller's line: each refused part is a "?", so the caller's text keeps its length.
inline constexpr Utf8Refusals kRefusedAsQuestionMarks{'?', '?'};
// A keyboard: a refused key is no key.
inline constexpr Utf8Refusals kRefusedDropped{std::nullopt, std::nullopt};

class Utf8Decoder {
 public:
  explicit Utf8Decoder(Utf8Refusals refusals = kRefusedAsQuestionMarks) : refusals_(refusals) {}

  // Appends the PC-character form of the UTF-8 `bytes` to `out`; a character that `bytes` leaves
  // unfinished is held for the next call.
  void Decode(std::string_view bytes, std::string& out);
  // A character is held unfinished.
  bool Pending() const { return missing_ > 0; }
  // The held character, if any, ends where it stands: an ill-formed part.
  void Finish(std::string& out);
  // How many parts were refused so far.
  size_t Refused() const { return refused_; }

 private:
  // Starts a character with `byte`, or writes what a byte that stands alone becomes.
  void Start(uint8_t byte, std::string& out);
  void Refuse(const std::optional<char>& as, std::string& out);

  Utf8Refusals refusals_;
  size_t refused_ = 0;
  int missing_ = 0;      // continuation bytes the held character still needs
  char32_t code_ = 0;    // its bits so far
  uint8_t low_ = 0x80;   // the range the next continuation byte must be in: narrower after the
  uint8_t high_ = 0xBF;  // leads that would allow overlong forms, surrogates or beyond U+10FFFF
};

}  // namespace shared
