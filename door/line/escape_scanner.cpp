#include "door/line/escape_scanner.h"

namespace door {

namespace {

using shared::kEscape;

constexpr bool IsIntermediate(uint8_t byte) {
  return byte >= 0x20 && byte <= 0x2F;
}
constexpr bool IsEscapeFinal(uint8_t byte) {
  return byte >= 0x30 && byte <= 0x7E;
}
constexpr bool IsControlSequenceFinal(uint8_t byte) {
  return byte >= 0x40 && byte <= 0x7E;
}

// The bytes the parameters of a control sequence run up to: a final byte, or ESC.
constexpr shared::ByteSet BuildParameterStoppers() {
  shared::ByteSet stoppers{};
  for (int byte = 0; byte < 256; ++byte) {
    stoppers[byte] = IsControlSequenceFinal(static_cast<uint8_t>(byte)) || byte == kEscape;
  }
  return stoppers;
}
constexpr shared::ByteSet kParameterStoppers = BuildParameterStoppers();

size_t ParameterRun(std::string_view bytes) {
  size_t length = 0;
  while (length < bytes.size() && !kParameterStoppers[static_cast<uint8_t>(bytes[length])]) {
    ++length;
  }
  return length;
}

}  // namespace

size_t EscapeScanner::WholeControlSequence(std::string_view bytes) {
  constexpr size_t kOpening = 2;  // ESC "["
  if (bytes.size() <= kOpening || bytes[0] != kEscape || bytes[1] != '[') return 0;
  const size_t final_at = kOpening + ParameterRun(bytes.substr(kOpening));
  if (final_at >= bytes.size() || bytes[final_at] == kEscape ||
      final_at - kOpening > kMaxCollected) {
    return 0;
  }
  return final_at + 1;
}

EscapeScanner::Step EscapeScanner::Follow(std::string_view bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    const uint8_t byte = static_cast<uint8_t>(bytes[at]);
    if (byte == kEscape) {
      // A new sequence; an unfinished one is dropped.
      state_ = State::kEscape;
      collected_.clear();
      ++at;
    } else if (state_ == State::kControlSequence) {
      if (IsControlSequenceFinal(byte)) return {at + 1, true};
      const size_t run = ParameterRun(bytes.substr(at));
      Collect(bytes.substr(at, run));
      at += run;
    } else if (IsIntermediate(byte)) {
      Collect(bytes.substr(at, 1));
      ++at;
    } else if (byte == '[' && collected_.empty()) {
      state_ = State::kControlSequence;
      ++at;
    } else if (IsEscapeFinal(byte)) {
      return {at + 1, true};
    } else {
      state_ = State::kText;
      collected_.clear();
      return {at, false};
    }
  }
  return {at, false};
}

void EscapeScanner::Collect(std::string_view bytes) {
  collected_.append(bytes.substr(0, kMaxCollected - collected_.size()));
}

EscapeSequence EscapeScanner::Finished(char final_byte) const {
  if (state_ == State::kControlSequence) {
    return {EscapeSequence::Kind::kControl, {}, collected_, final_byte};
  }
  return {EscapeSequence::Kind::kEscape, collected_, {}, final_byte};
}

}  // namespace door
