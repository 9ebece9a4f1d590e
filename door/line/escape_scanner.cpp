/*
 * Supplies Scan's two ways to a finished sequence: measured in place, or built from what Follow
 * collected.
 */
#include "door/line/escape_scanner.h"

namespace door {

using escape_grammar::ParameterRun;
using shared::kEscape;

size_t EscapeScanner::WholeControlSequence(std::string_view bytes) {
  constexpr size_t kOpening = 2;  // ESC "["
  if (bytes.size() <= kOpening || bytes[0] != kEscape || bytes[1] != '[') return 0;
  const size_t final_at = kOpening + ParameterRun(bytes.substr(kOpening));
  // 0 leaves split, dropped or overlong sequences to Follow; ESC "[31m" has final_at 4, length 5.
  if (final_at >= bytes.size() || bytes[final_at] == kEscape ||
      final_at - kOpening > kMaxCollected) {
    return 0;
  }
  return final_at + 1;
}

// The views point into collected_, so Scan clears it only after the consumer returns.
EscapeSequence EscapeScanner::Finished(char final_byte) const {
  if (state_ == State::kControlSequence) {
    return {EscapeSequence::Kind::kControl, {}, collected_, final_byte};
  }
  return {EscapeSequence::Kind::kEscape, collected_, {}, final_byte};
}

}  // namespace door
