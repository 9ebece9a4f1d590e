// The caller's line in UTF-8, the sending side: what the door sends in the PC character set goes
// out as the UTF-8 of the glyphs the PC screen shows, so that a caller's UTF-8 terminal draws the
// same boxes, blocks and letters. Bytes the door means as controls stay control bytes: CR, LF,
// BS, BEL, TAB, FF, NUL, and every byte of an escape sequence (as door/line/escape_scanner.h finds
// them, the local emulation's sequences), so that ESC "[1;33m" passes as it is, also when it is
// split between writes; only a byte from 80h up within a control sequence goes out as its glyph,
// so that the output is always UTF-8. The other bytes of the control range (01h-1Fh, 7Fh) and
// everything from 80h up become their glyphs (01h is U+263A).
#pragma once

#include <string>
#include <string_view>

#include "door/line/escape_scanner.h"

namespace door {

class Utf8Encoder {
 public:
  // Appends the UTF-8 form of the PC-character `text` to `out`.
  void Encode(std::string_view text, std::string& out);

 private:
  EscapeScanner scanner_;
};

}  // namespace door
