#include "door/line/utf8_encoder.h"

#include <array>

#include "shared/cp437.h"

namespace door {

namespace {

using Stage = Utf8Encoder::Stage;

// What a byte is to the escape sequences.
enum class ByteClass : uint8_t {
  kControl,       // NUL, BEL, BS, TAB, LF, FF, CR: controls wherever they stand
  kPicture,       // the rest of 01h-1Fh and 7Fh: glyphs in text
  kEscape,        // ESC
  kIntermediate,  // space to "/"
  kParameter,     // "0" to "?": parameters of a control sequence, final bytes after ESC
  kBracket,       // "[": opens a control sequence right after ESC
  kFinal,         // "@" to "~" but "[": ends any sequence
  kHigh,          // 80h-FFh: glyphs
};
constexpr int kByteClasses = 8;

constexpr ByteClass ClassOf(int byte) {
  if (byte == 0x1B) return ByteClass::kEscape;
  if (byte == 0x00 || (byte >= 0x07 && byte <= 0x0A) || byte == 0x0C || byte == 0x0D) {
    return ByteClass::kControl;
  }
  if (byte < 0x20 || byte == 0x7F) return ByteClass::kPicture;
  if (byte < 0x30) return ByteClass::kIntermediate;
  if (byte < 0x40) return ByteClass::kParameter;
  if (byte == '[') return ByteClass::kBracket;
  if (byte < 0x7F) return ByteClass::kFinal;
  return ByteClass::kHigh;
}

constexpr std::array<ByteClass, 256> BuildClasses() {
  std::array<ByteClass, 256> classes{};
  for (int byte = 0; byte < 256; ++byte) classes[byte] = ClassOf(byte);
  return classes;
}

constexpr std::array<ByteClass, 256> kClassOf = BuildClasses();

// What becomes of a byte, and the stage after it.
struct Step {
  bool glyph;  // false: the byte goes out as it is
  Stage next;
};

constexpr Step P(Stage next) {
  return {false, next};
}
constexpr Step G(Stage next) {
  return {true, next};
}
constexpr Stage kT = Stage::kText, kE = Stage::kEscape, kI = Stage::kEscapeIntermediate,
                kC = Stage::kControlSequence;

// One row per stage, one column per byte class (in the order of ByteClass). A byte that cannot
// go on a sequence ends it and counts as text, as the local emulation takes it. Inside a control
// sequence every ASCII byte belongs to it; a byte from 80h up goes out as its glyph all the same,
// so that the output is always UTF-8.
constexpr Step kSteps[4][kByteClasses] = {
    //        control  picture  ESC    interm.  param.   "["    final   high
    /* text */ {P(kT), G(kT), P(kE), P(kT), P(kT), P(kT), P(kT), G(kT)},
    /* ESC  */ {P(kT), G(kT), P(kE), P(kI), P(kT), P(kC), P(kT), G(kT)},
    /* ESC i*/ {P(kT), G(kT), P(kE), P(kI), P(kT), P(kT), P(kT), G(kT)},
    /* CSI  */ {P(kC), P(kC), P(kE), P(kC), P(kC), P(kT), P(kT), G(kC)},
};

// The text bytes that go out as they are and leave the stage as it is: they pass in runs.
constexpr std::array<bool, 256> BuildPlainText() {
  std::array<bool, 256> plain{};
  for (int byte = 0; byte < 256; ++byte) {
    const Step& step = kSteps[0][static_cast<int>(kClassOf[byte])];
    plain[byte] = !step.glyph && step.next == Stage::kText;
  }
  return plain;
}

constexpr std::array<bool, 256> kPlainText = BuildPlainText();

}  // namespace

void Utf8Encoder::Encode(std::string_view text, std::string& out) {
  size_t at = 0;
  while (at < text.size()) {
    if (stage_ == Stage::kText) {
      size_t end = at;
      while (end < text.size() && kPlainText[static_cast<uint8_t>(text[end])]) ++end;
      out.append(text, at, end - at);
      at = end;
      if (at == text.size()) break;
    }
    const uint8_t byte = static_cast<uint8_t>(text[at++]);
    const Step& step = kSteps[static_cast<int>(stage_)][static_cast<int>(kClassOf[byte])];
    if (step.glyph) {
      out.append(shared::Cp437ToUtf8(byte));
    } else {
      out += static_cast<char>(byte);
    }
    stage_ = step.next;
  }
}

}  // namespace door
