// The escape sequences in what the door sends, found once for every reader of that output: the
// local emulation that drives the sysop's screen and the UTF-8 encoder of the caller's line. The
// scanner follows the grammar and hands what it finds to a consumer, which does with it what it
// needs; its state carries over from one write to the next, so a sequence may arrive in pieces.
//
// The grammar: outside a sequence, bytes from 20h up are text and the other bytes below 20h are
// controls. ESC begins a sequence. After ESC come intermediates (space to "/"), then a final byte
// ("0" to "~"); ESC "[" without intermediates opens a control sequence instead, in which every
// byte belongs to the sequence (controls and bytes from 80h up too) until a final byte ("@" to
// "~"). ESC within a sequence drops it and begins a new one. After ESC or its intermediates, a byte
// that is none of these (a control, 7Fh, a byte from 80h up) cuts the sequence off and is taken as
// outside it.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "shared/byte_runs.h"
#include "shared/control_codes.h"

namespace door {

// The byte classes of the grammar above.
namespace escape_grammar {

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
    stoppers[byte] = IsControlSequenceFinal(static_cast<uint8_t>(byte)) || byte == shared::kEscape;
  }
  return stoppers;
}
inline constexpr shared::ByteSet kParameterStoppers = BuildParameterStoppers();

inline size_t ParameterRun(std::string_view bytes) {
  size_t length = 0;
  while (length < bytes.size() && !kParameterStoppers[static_cast<uint8_t>(bytes[length])]) {
    ++length;
  }
  return length;
}

}  // namespace escape_grammar

// A finished sequence. Its views hold only until the consumer's call returns.
struct EscapeSequence {
  enum class Kind : uint8_t {
    kEscape,   // ESC, intermediates, a final byte
    kControl,  // ESC "[", parameter bytes, a final byte
  };
  Kind kind;
  // The bytes between ESC and the final byte of an escape sequence; empty for a control sequence.
  std::string_view intermediates;
  // Every byte between "[" and the final byte of a control sequence; empty for an escape sequence.
  std::string_view parameters;
  char final_byte;
};

// How a consumer wants its text runs: up to the next control or sequence, or besides that cut
// where printable ASCII (20h-7Eh) and the bytes from 7Fh up meet, for a consumer that passes the
// one as it is and converts the other.
enum class TextRuns : uint8_t { kWhole, kAsciiApart };

// A consumer says in kTextRuns how it wants its runs of text, and takes, in the order of the
// bytes:
//   Text(run)           bytes from 20h up outside a sequence, as runs (of one kind with
//                       kAsciiApart);
//   Control(byte)       a byte below 20h other than ESC outside a sequence;
//   SequenceBytes(part) the bytes of a sequence as they pass, from its ESC on (also those of one
//                       cut off or dropped by a new ESC), in one part or more;
//   Sequence(sequence)  a sequence finished, after its last bytes went through SequenceBytes.
// Every byte goes through exactly one of Text, Control and SequenceBytes; the views of Text and
// SequenceBytes lie within the bytes given to Scan.
template <typename T>
concept EscapeConsumer = requires(T consumer, std::string_view bytes, char byte,
                                  const EscapeSequence& sequence) {
  { T::kTextRuns } -> std::convertible_to<TextRuns>;
  consumer.Text(bytes);
  consumer.Control(byte);
  consumer.SequenceBytes(bytes);
  consumer.Sequence(sequence);
};

class EscapeScanner {
 public:
  // The bytes a sequence keeps of its intermediates or parameters; the rest of an overlong one is
  // dropped, and the sequence goes on to its final byte.
  static constexpr size_t kMaxCollected = 255;

  // Hands the bytes of `bytes` to `consumer`, following the sequences across calls.
  template <EscapeConsumer Consumer>
  void Scan(std::string_view bytes, Consumer& consumer);

  // A sequence is under way (an ESC seen and the sequence not finished or cut off), with these
  // intermediates or parameter bytes kept so far.
  bool InSequence() const { return state_ != State::kText; }
  const std::string& Collected() const { return collected_; }

 private:
  enum class State : uint8_t {
    kText,
    kEscape,           // after ESC and any intermediates
    kControlSequence,  // after ESC "["
  };

  // How far a sequence under way, or the one whose ESC begins `bytes`, goes in `bytes`: the bytes
  // taken, and whether its final byte is among them. A byte that cuts the sequence off is not
  // taken, and the scanner is back in kText.
  struct Step {
    size_t taken;
    bool finished;
  };
  // Inlined into Scan: a door that sends a byte at a time follows each sequence a byte per call.
  [[gnu::always_inline]] Step Follow(std::string_view bytes);
  // Keeps as much of `bytes` as kMaxCollected leaves room for.
  void Collect(std::string_view bytes) {
    collected_.append(bytes.substr(0, kMaxCollected - collected_.size()));
  }
  EscapeSequence Finished(char final_byte) const;
  // The length of a whole control sequence at the front of `bytes` (ESC, "[", at most
  // kMaxCollected parameter bytes, a final byte), or 0 when `bytes` holds none: read in place, it
  // needs no copy of its parameters.
  static size_t WholeControlSequence(std::string_view bytes);

  State state_ = State::kText;
  std::string collected_;
};

inline EscapeScanner::Step EscapeScanner::Follow(std::string_view bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    const uint8_t byte = static_cast<uint8_t>(bytes[at]);
    if (byte == shared::kEscape) {
      // A new sequence; an unfinished one is dropped.
      state_ = State::kEscape;
      collected_.clear();
      ++at;
    } else if (state_ == State::kControlSequence) {
      if (escape_grammar::IsControlSequenceFinal(byte)) return {at + 1, true};
      const size_t run = escape_grammar::ParameterRun(bytes.substr(at));
      Collect(bytes.substr(at, run));
      at += run;
    } else if (escape_grammar::IsIntermediate(byte)) {
      Collect(bytes.substr(at, 1));
      ++at;
    } else if (byte == '[' && collected_.empty()) {
      state_ = State::kControlSequence;
      ++at;
    } else if (escape_grammar::IsEscapeFinal(byte)) {
      return {at + 1, true};
    } else {
      state_ = State::kText;
      collected_.clear();
      return {at, false};
    }
  }
  return {at, false};
}

template <EscapeConsumer Consumer>
void EscapeScanner::Scan(std::string_view bytes, Consumer& consumer) {
  constexpr uint8_t kFirstText = 0x20;
  constexpr uint8_t kFirstAfterAscii = 0x7F;
  while (!bytes.empty()) {
    if (state_ == State::kText) {
      size_t run;
      if constexpr (Consumer::kTextRuns == TextRuns::kAsciiApart) {
        run = static_cast<uint8_t>(bytes.front()) >= kFirstAfterAscii
                  ? shared::BytesAtOrAbove(bytes, kFirstAfterAscii)
                  : shared::PrintableAscii(bytes);
      } else {
        run = shared::BytesAtOrAbove(bytes, kFirstText);
      }
      if (run > 0) {
        consumer.Text(bytes.substr(0, run));
        bytes.remove_prefix(run);
        // What ends a run is a control or ESC, but for text of the other kind.
        if (bytes.empty() || static_cast<uint8_t>(bytes.front()) >= kFirstText) continue;
      }
      if (bytes.front() != shared::kEscape) {
        // Controls come in groups (CR LF): the next one is handed over without a search for text.
        do {
          consumer.Control(bytes.front());
          bytes.remove_prefix(1);
        } while (!bytes.empty() && static_cast<uint8_t>(bytes.front()) < kFirstText &&
                 bytes.front() != shared::kEscape);
        continue;
      }
      // A control sequence this write holds whole is handed over in place.
      if (const size_t whole = WholeControlSequence(bytes); whole > 0) {
        consumer.SequenceBytes(bytes.substr(0, whole));
        consumer.Sequence(EscapeSequence{
            EscapeSequence::Kind::kControl, {}, bytes.substr(2, whole - 3), bytes[whole - 1]});
        bytes.remove_prefix(whole);
        continue;
      }
    }
    // A sequence under way, or one that begins here and is not so simple.
    const Step step = Follow(bytes);
    if (step.taken > 0) consumer.SequenceBytes(bytes.substr(0, step.taken));
    if (step.finished) {
      consumer.Sequence(Finished(bytes[step.taken - 1]));
      state_ = State::kText;
      collected_.clear();
    }
    bytes.remove_prefix(step.taken);
  }
}

}  // namespace door
