#include "door/line/utf8_encoder.h"

#include <cstdint>

#include "shared/byte_runs.h"
#include "shared/cp437.h"

namespace door {

namespace {

// The controls that go out as they are: NUL, BEL, BS, TAB, LF, FF, CR. The other bytes below 20h
// are pictures on the PC screen.
constexpr shared::ByteSet BuildDoorControls() {
  shared::ByteSet controls{};
  for (int byte : {0x00, 0x07, 0x08, 0x09, 0x0A, 0x0C, 0x0D}) controls[byte] = true;
  return controls;
}
constexpr shared::ByteSet kDoorControls = BuildDoorControls();

// The bytes from which text goes out as glyphs (7Fh, the picture of a house, and up), and those
// from which a sequence's bytes do.
constexpr uint8_t kFirstTextGlyph = 0x7F;
constexpr uint8_t kFirstSequenceGlyph = 0x80;

void AppendGlyph(char byte, std::string& out) {
  out.append(shared::Cp437ToUtf8(static_cast<uint8_t>(byte)));
}

// The encoder's part of the scanner's findings; a finished sequence has gone out with its bytes.
struct Utf8Output {
  static constexpr TextRuns kTextRuns = TextRuns::kAsciiApart;
  std::string& out;

  void Text(std::string_view run) {
    if (static_cast<uint8_t>(run.front()) < kFirstTextGlyph) {
      // A character the writer sends alone goes on the end directly.
      if (run.size() == 1) {
        out += run.front();
      } else {
        out.append(run);
      }
      return;
    }
    for (char byte : run) AppendGlyph(byte, out);
  }
  void Control(char byte) {
    if (kDoorControls[static_cast<uint8_t>(byte)]) {
      out += byte;
    } else {
      AppendGlyph(byte, out);
    }
  }
  void SequenceBytes(std::string_view bytes) {
    for (char byte : bytes) {
      if (static_cast<uint8_t>(byte) < kFirstSequenceGlyph) {
        out += byte;
      } else {
        AppendGlyph(byte, out);
      }
    }
  }
  void Sequence(const EscapeSequence&) {}
};

}  // namespace

void Utf8Encoder::Encode(std::string_view text, std::string& out) {
  Utf8Output output{out};
  scanner_.Scan(text, output);
}

}  // namespace door
