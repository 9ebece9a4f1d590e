// Turns the bytes a terminal sends for its keys into the keys of a PC keyboard: ordinary keys as
// their character, function, cursor and Alt keys as a 0 byte followed by the PC scan code. The
// sequences of xterm, the VT220 and the Linux console are known; any other escape sequence is
// dropped whole. A lone ESC (nothing follows it in time, or what follows cannot continue a
// sequence) is the Esc key, 27. Characters typed on a UTF-8 terminal become their PC character
// (platform/utf8_decoder.h, the same reading as a caller's UTF-8 line); one the PC character set
// lacks is dropped, and so are bytes that are no UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/system/clock.h"
#include "shared/utf8_decoder.h"

namespace platform {

class KeyDecoder {
 public:
  // How long a started sequence waits for its next byte before it is taken as it stands.
  static constexpr uint64_t kSequenceTimeoutMs = 30;

  // Decodes `bytes` that arrived at `now_ms`, appending the PC key bytes to `keys`. A sequence
  // left waiting since before `now_ms - kSequenceTimeoutMs` is settled first, so an empty `bytes`
  // only lets time pass.
  void Feed(std::string_view bytes, uint64_t now_ms, std::string& keys);
  // Settles a waiting sequence at once: no more bytes will come.
  void Finish(std::string& keys);
  // Forgets a waiting sequence.
  void Reset();

  // True while the bytes of an unfinished sequence are held.
  bool Waiting() const { return state_ != State::kGround; }
  // When Feed will settle the held sequence; kNoDeadline when none is held.
  uint64_t Deadline() const;

 private:
  enum class State { kGround, kEscape, kControlSequence, kLinuxFunctionKey, kSingleShift, kUtf8 };

  void Take(char byte, std::string& keys);
  // Ends the held sequence: a lone ESC is the Esc key, a known sequence its key, anything else
  // nothing.
  void Settle(std::string& keys);
  void Complete(std::string& keys);  // the held sequence has its final byte
  void Hold(char byte);

  State state_ = State::kGround;
  std::string sequence_;
  bool too_long_ = false;
  shared::Utf8Decoder utf8_{
      shared::kRefusedDropped};  // holds a character's first bytes in State::kUtf8
  uint64_t last_byte_ms_ = 0;
};

}  // namespace platform
