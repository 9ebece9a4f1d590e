// The caller's line in UTF-8, the sending side: what the door sends in the PC character set goes
// out as the UTF-8 of the glyphs the PC screen shows, so that a caller's UTF-8 terminal draws the
// same boxes, blocks and letters. Bytes the door means as controls stay control bytes: CR, LF,
// BS, BEL, TAB, FF, NUL, and every byte of an escape sequence, which the encoder follows as the
// local emulation reads it (ESC, then intermediates, then a final byte; or ESC "[", parameters,
// then a final byte), so that ESC "[1;33m" passes as it is, also when it is split between writes.
// The other bytes of the control range (01h-1Fh, 7Fh) and everything from 80h up become their
// glyphs (01h is U+263A).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace door {

class Utf8Encoder {
 public:
  // Appends the UTF-8 form of the PC-character `text` to `out`.
  void Encode(std::string_view text, std::string& out);

  enum class Stage : uint8_t {
    kText,
    kEscape,              // after ESC
    kEscapeIntermediate,  // after ESC and an intermediate byte (space to "/")
    kControlSequence,     // after ESC "["
  };

 private:
  Stage stage_ = Stage::kText;
};

}  // namespace door
