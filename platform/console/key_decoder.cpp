#include "platform/console/key_decoder.h"

#include <array>
#include <map>
#include <string_view>

#include "shared/control_codes.h"

namespace platform {

namespace {

constexpr size_t kLongestSequence = 16;  // a longer one is no key of ours: dropped

// A key with the ways terminals send it and its PC scan codes plain, with Shift, with Ctrl and
// with Alt.
struct KeyRow {
  int tilde_number;   // ESC [ n ~ and ESC [ n ; m ~; 0 when none
  char final_letter;  // ESC [ X, ESC [ 1 ; m X, ESC O X and ESC O m X; 0 when none
  char linux_letter;  // ESC [ [ X of the Linux console; 0 when none
  uint8_t plain, shift, ctrl, alt;
};

constexpr KeyRow kKeyRows[] = {
    {11, 'P', 'A', 0x3B, 0x54, 0x5E, 0x68},  // F1
    {12, 'Q', 'B', 0x3C, 0x55, 0x5F, 0x69},  // F2
    {13, 'R', 'C', 0x3D, 0x56, 0x60, 0x6A},  // F3
    {14, 'S', 'D', 0x3E, 0x57, 0x61, 0x6B},  // F4
    {15, 0, 'E', 0x3F, 0x58, 0x62, 0x6C},    // F5
    {17, 0, 0, 0x40, 0x59, 0x63, 0x6D},      // F6
    {18, 0, 0, 0x41, 0x5A, 0x64, 0x6E},      // F7
    {19, 0, 0, 0x42, 0x5B, 0x65, 0x6F},      // F8
    {20, 0, 0, 0x43, 0x5C, 0x66, 0x70},      // F9
    {21, 0, 0, 0x44, 0x5D, 0x67, 0x71},      // F10
    {23, 0, 0, 0x85, 0x87, 0x89, 0x8B},      // F11
    {24, 0, 0, 0x86, 0x88, 0x8A, 0x8C},      // F12
    {0, 'A', 0, 0x48, 0x48, 0x8D, 0x98},     // Up
    {0, 'B', 0, 0x50, 0x50, 0x91, 0xA0},     // Down
    {0, 'D', 0, 0x4B, 0x4B, 0x73, 0x9B},     // Left
    {0, 'C', 0, 0x4D, 0x4D, 0x74, 0x9D},     // Right
    {1, 'H', 0, 0x47, 0x47, 0x77, 0x97},     // Home (VT220 Find)
    {4, 'F', 0, 0x4F, 0x4F, 0x75, 0x9F},     // End (VT220 Select)
    {5, 0, 0, 0x49, 0x49, 0x84, 0x99},       // PgUp
    {6, 0, 0, 0x51, 0x51, 0x76, 0xA1},       // PgDn
    {2, 0, 0, 0x52, 0x52, 0x92, 0xA2},       // Ins
    {3, 0, 0, 0x53, 0x53, 0x93, 0xA3},       // Del
};

// The xterm modifier parameter m (2-8) as a column of KeyRow. A PC with several of the keys held
// reports Alt before Ctrl before Shift.
enum class Column { kShift, kCtrl, kAlt };
constexpr Column kModifierColumns[] = {
    Column::kShift,  // 2 Shift
    Column::kAlt,    // 3 Alt
    Column::kAlt,    // 4 Shift+Alt
    Column::kCtrl,   // 5 Ctrl
    Column::kCtrl,   // 6 Shift+Ctrl
    Column::kAlt,    // 7 Ctrl+Alt
    Column::kAlt,    // 8 Shift+Ctrl+Alt
};

// Sequences with a key of their own.
struct FixedSequence {
  const char* sequence;
  uint8_t scan_code;
};

constexpr FixedSequence kFixedSequences[] = {
    {"\x1b[Z", 0x0F},  // Shift-Tab
    // The Linux console sends Shift-F1 and Shift-F2 as F11 and F12, and Shift-F3 to Shift-F10 as
    // the VT220's F13 to F20.
    {"\x1b[25~", 0x56},
    {"\x1b[26~", 0x57},
    {"\x1b[28~", 0x58},
    {"\x1b[29~", 0x59},
    {"\x1b[31~", 0x5A},
    {"\x1b[32~", 0x5B},
    {"\x1b[33~", 0x5C},
    {"\x1b[34~", 0x5D},
};

// Alt with a letter or digit arrives as ESC and the character; on the PC each key row has
// consecutive scan codes. Shifted letters give the same keys.
struct AltRow {
  const char* characters;
  uint8_t first_scan_code;
};

constexpr AltRow kAltRows[] = {
    {"qwertyuiop", 0x10},
    {"asdfghjkl", 0x1E},
    {"zxcvbnm", 0x2C},
    {"1234567890-=", 0x78},
};

// A keypad in application mode sends ESC O and a letter for its keys; they are the characters.
constexpr const char* kKeypadLetters = "pqrstuvwxyjklmnoMX";
constexpr const char* kKeypadCharacters = "0123456789*+,-./\r=";

std::string Extended(uint8_t scan_code) {
  return std::string{'\0', static_cast<char>(scan_code)};
}

uint8_t ScanCode(const KeyRow& row, Column column) {
  switch (column) {
    case Column::kShift:
      return row.shift;
    case Column::kCtrl:
      return row.ctrl;
    case Column::kAlt:
      return row.alt;
  }
  return row.plain;
}

using SequenceTable = std::map<std::string, std::string, std::less<>>;

SequenceTable BuildSequenceTable() {
  SequenceTable table;
  const std::string csi = "\x1b[", ss3 = "\x1bO";
  for (const KeyRow& row : kKeyRows) {
    std::string plain = Extended(row.plain);
    if (row.tilde_number != 0) table[csi + std::to_string(row.tilde_number) + "~"] = plain;
    if (row.final_letter != 0) {
      table[csi + row.final_letter] = plain;
      table[ss3 + row.final_letter] = plain;
    }
    if (row.linux_letter != 0) table[csi + "[" + row.linux_letter] = plain;
    for (int m = 2; m <= 8; ++m) {
      std::string key = Extended(ScanCode(row, kModifierColumns[m - 2]));
      std::string modifier = std::to_string(m);
      if (row.tilde_number != 0) {
        table[csi + std::to_string(row.tilde_number) + ";" + modifier + "~"] = key;
      }
      if (row.final_letter != 0) {
        table[csi + "1;" + modifier + row.final_letter] = key;
        table[ss3 + modifier + row.final_letter] = key;  // older xterm
      }
    }
  }
  for (const FixedSequence& fixed : kFixedSequences)
    table[fixed.sequence] = Extended(fixed.scan_code);
  for (const AltRow& row : kAltRows) {
    std::string_view characters = row.characters;
    for (size_t i = 0; i < characters.size(); ++i) {
      std::string key = Extended(static_cast<uint8_t>(row.first_scan_code + i));
      char c = characters[i];
      table[std::string{shared::kEscape, c}] = key;
      if (c >= 'a' && c <= 'z')
        table[std::string{shared::kEscape, static_cast<char>(c - 'a' + 'A')}] = key;
    }
  }
  for (size_t i = 0; kKeypadLetters[i] != '\0'; ++i) {
    table[ss3 + kKeypadLetters[i]] = std::string(1, kKeypadCharacters[i]);
  }
  return table;
}

const SequenceTable& Sequences() {
  static const SequenceTable table = BuildSequenceTable();
  return table;
}

bool IsParameterOrIntermediate(char byte) {
  return byte >= 0x20 && byte <= 0x3F;
}
bool IsParameter(char byte) {
  return byte >= 0x30 && byte <= 0x3F;
}
bool IsFinal(char byte) {
  return byte >= 0x40 && byte <= 0x7E;
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, uint64_t now_ms, std::string& keys) {
  if (Waiting() && now_ms >= Deadline()) Settle(keys);
  for (char byte : bytes) Take(byte, keys);
  if (!bytes.empty()) last_byte_ms_ = now_ms;
}

void KeyDecoder::Finish(std::string& keys) {
  if (Waiting()) Settle(keys);
}

void KeyDecoder::Reset() {
  state_ = State::kGround;
  sequence_.clear();
  too_long_ = false;
  utf8_ = shared::Utf8Decoder(shared::kRefusedDropped);
}

uint64_t KeyDecoder::Deadline() const {
  return Waiting() ? last_byte_ms_ + kSequenceTimeoutMs : kNoDeadline;
}

void KeyDecoder::Hold(char byte) {
  if (sequence_.size() < kLongestSequence) {
    sequence_ += byte;
  } else {
    too_long_ = true;
  }
}

void KeyDecoder::Take(char byte, std::string& keys) {
  switch (state_) {
    case State::kGround:
      if (byte == shared::kEscape) {
        Hold(byte);
        state_ = State::kEscape;
      } else if (byte == 0x7F) {
        keys += '\b';  // the terminal's Backspace
      } else if (byte == '\0') {
        keys += Extended(0x03);  // Ctrl-@, as the PC reports Ctrl-2
      } else if (static_cast<unsigned char>(byte) >= 0x80) {
        utf8_.Decode(std::string_view(&byte, 1), keys);
        if (utf8_.Pending()) state_ = State::kUtf8;
      } else {
        keys += byte;
      }
      return;
    case State::kEscape:
      if (byte == '[') {
        Hold(byte);
        state_ = State::kControlSequence;
        return;
      }
      if (byte == 'O') {
        Hold(byte);
        state_ = State::kSingleShift;
        return;
      }
      if (Sequences().contains(std::string{shared::kEscape, byte})) {
        Hold(byte);
        Complete(keys);
        return;
      }
      break;
    case State::kControlSequence:
      if (byte == '[' && sequence_.size() == 2) {
        Hold(byte);
        state_ = State::kLinuxFunctionKey;
        return;
      }
      if (IsParameterOrIntermediate(byte)) {
        Hold(byte);
        return;
      }
      if (IsFinal(byte)) {
        Hold(byte);
        Complete(keys);
        return;
      }
      break;
    case State::kLinuxFunctionKey:
      if (IsFinal(byte)) {
        Hold(byte);
        Complete(keys);
        return;
      }
      break;
    case State::kUtf8:
      // A byte that cannot go on the character is read again by the decoder as a start of its
      // own; ASCII (an ESC among it) goes to the keys' own states.
      if (static_cast<unsigned char>(byte) >= 0x80) {
        utf8_.Decode(std::string_view(&byte, 1), keys);
        if (!utf8_.Pending()) state_ = State::kGround;
        return;
      }
      break;
    case State::kSingleShift:
      if (IsParameter(byte)) {
        Hold(byte);
        return;
      }
      if (IsFinal(byte)) {
        Hold(byte);
        Complete(keys);
        return;
      }
      break;
  }
  // The byte cannot continue the held sequence: that ends as it stands, and the byte starts anew.
  Settle(keys);
  Take(byte, keys);
}

void KeyDecoder::Complete(std::string& keys) {
  if (!too_long_) {
    auto found = Sequences().find(sequence_);
    if (found != Sequences().end()) keys += found->second;
  }
  Reset();
}

void KeyDecoder::Settle(std::string& keys) {
  if (state_ == State::kUtf8) {
    utf8_.Finish(keys);  // a character cut short is no key
    Reset();
    return;
  }
  if (sequence_.size() == 1 && !too_long_) {
    keys += shared::kEscape;
    Reset();
    return;
  }
  Complete(keys);  // ESC O alone is Alt-O; any other unfinished sequence is dropped
}

}  // namespace platform
