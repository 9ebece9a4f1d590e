/*
 * Walks the text once, past blanks and sign into a hexadecimal or a decimal branch, either of
 * which gives up at the first wrong character.
 */
#include "shared/text_to_number.h"

namespace shared {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<int32_t> TextToNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i < text.size() && text[i] == '$') {
    // Hexadecimal fills the 32 bits as a bit pattern: $FFFFFFFF is -1, more digits do not fit.
    ++i;
    // Digits are counted, not the value: $000000001 is refused although it is only 1.
    if (i == text.size() || text.size() - i > 8) return std::nullopt;
    uint32_t value = 0;
    for (; i < text.size(); ++i) {
      int digit = HexDigit(text[i]);
      if (digit < 0) return std::nullopt;
      value = value * 16 + static_cast<uint32_t>(digit);
    }
    // Negation wraps within 32 bits: -$1 gives -1, and -$FFFFFFFF gives 1.
    if (negative) value = 0u - value;
    return static_cast<int32_t>(value);
  }
  if (i == text.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
    // One past INT32_MAX is let through until the sign is known, so -2147483648 converts while
    // 2147483648 fails below. Testing at each digit also keeps value from overflowing.
    if (value > int64_t{INT32_MAX} + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

}  // namespace shared
