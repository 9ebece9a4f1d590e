// The local ANSI emulation: reads the escape sequences in what the caller is sent (colours, cursor
// moves, erasing) and drives the sysop's screen with them, so that the sysop sees the caller's
// picture. The sequences are found by an escape scanner (door/line/escape_scanner.h) whose state
// the emulation owns, so a sequence may arrive split over several writes; a control sequence's
// parameters are parsed once at its final byte, and the sequences are dispatched through a table
// keyed by that byte. Every byte of a control sequence is its own: a control within one is a
// parameter byte, not acted on.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "door/line/escape_scanner.h"

namespace door {

// What the emulation answers the caller (a cursor position report), and after how many bytes of
// the text that it answers.
struct AnsiAnswer {
  size_t after;
  std::string bytes;
};

// The parameters of one control sequence, split at every ";", each read with the suite's
// text-to-number conversion (text that does not convert, the empty text included, is 0).
class AnsiParameters {
 public:
  // At most this many are kept: as many as the 255 parameter bytes of a sequence can hold.
  static constexpr size_t kMaxCount = 256;

  explicit AnsiParameters(std::string_view text);

  size_t Count() const { return count_; }
  // Parameter `i` (from 0), or `absent` when the sequence has fewer.
  int32_t Param(size_t i, int32_t absent) const { return i < count_ ? values_[i] : absent; }
  // The whole parameter text as one number: 0 when it holds a ";", since that text does not
  // convert.
  int32_t Whole() const { return count_ == 1 ? values_[0] : 0; }
  // The second of a pair split at the first ";": `absent` without a ";", 0 when the rest holds
  // another ";" (it does not convert then).
  int32_t SecondOfPair(int32_t absent) const {
    return count_ == 1 ? absent : count_ == 2 ? values_[1] : 0;
  }

 private:
  std::array<int32_t, kMaxCount> values_;
  size_t count_ = 0;
};

class LocalAnsi {
 public:
  // The emulation as the program is loaded: white on black, no sequence under way.
  LocalAnsi();

  // Acts on the text's bytes, in order: text and controls on the screen, sequences by their
  // commands (a sequence without one is dropped). The answers to the caller go through PortSend
  // at once, or, with `answers`, are added to it for the writer to send in their place among the
  // text's bytes.
  void Write(std::string_view text, std::vector<AnsiAnswer>* answers = nullptr);
  // Write of one byte.
  void Char(char byte);

  // A sequence is under way (an ESC seen and not finished), with these parameter bytes (or the
  // intermediates after ESC) so far.
  bool InSequence() const { return scanner_.InSequence(); }
  const std::string& CollectedParameters() const { return scanner_.Collected(); }

 private:
  // What the emulation makes of the scanner's findings during one Write.
  class ScreenDriver;
  void RunControlSequence(char final_letter, std::string_view parameters);

  // The commands, which the dispatch tables reach.
  friend struct AnsiCommands;

  EscapeScanner scanner_;
  bool bold_ = false;  // SGR 1 is in force: the bright bit (8) is added to the foreground
  uint8_t fore_ = 15;
  uint8_t back_ = 0;
  uint8_t saved_column_ = 0, saved_row_ = 0;  // by ESC 7 and ESC [ s
  uint8_t saved_attribute_ = 0;               // by ESC 7
  // Where the answers of the Write under way go, when its writer wants them, and how many of its
  // bytes the step that may answer ends after.
  std::vector<AnsiAnswer>* answers_ = nullptr;
  size_t answer_after_ = 0;
};

}  // namespace door
