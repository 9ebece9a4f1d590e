// The PC keyboard: keys as DOS programs read them, one byte at a time, an extended key as a 0
// byte followed by its scan code. Terminal key sequences are decoded into those bytes.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/console/key_decoder.h"
#include "platform/system/clock.h"

namespace platform {

// Where key bytes come from: the terminal in raw mode, a pipe, or a test script.
class KeyInput : public InputSource {
 public:
  // Reads what is available without blocking, appending it to `bytes`; false at end of input.
  virtual bool ReadAvailable(std::string& bytes) = 0;
};

// The exit code of a program whose key input has ended while it waits for a key.
inline constexpr int kEndOfKeysExitCode = 255;

class Keyboard {
 public:
  // `decode` turns terminal sequences into PC keys; without it every byte is a key of its own
  // (standard input that is not a terminal).
  Keyboard(KeyInput& input, bool decode);

  // Whether a key byte waits at this keyboard alone: what the input has is read and decoded
  // first, without blocking (a system call), and nothing is taken. Every key byte counts, the 0
  // of an extended key too: the keyboard gives no key a meaning of its own. A program with another
  // side to its input (a caller's line) asks that side itself.
  bool KeyByteWaiting();
  // KeyByteWaiting among the key bytes already read and decoded: the input is not asked (no
  // system call), so a key typed since the last read does not count yet.
  bool DecodedKeyByteWaiting() const { return !keys_.empty(); }
  // The next key byte; waits (through the current clock) until there is one.
  //
  // When the input has ended and no key is left, the program ends with kEndOfKeysExitCode: no key
  // can come any more, so waiting would hang for ever, and a made-up key (Enter, Esc, Ctrl-Z)
  // could be taken by the program as an answer or keep it going round a loop. 255 is the code of
  // a program that was broken off, which is what this is.
  char ReadKey();
  // Throws away every key byte waiting, those the input has ready included.
  void DiscardWaiting();
  // Takes the extended key with `scan_code` out of the keys waiting (those the input has ready
  // included), wherever it stands among them; the other keys stay in their order. False when it
  // is not there.
  bool TakeExtendedKey(uint8_t scan_code);

  // Puts PC key bytes behind the keys waiting, as keys typed on this keyboard (the sysop's monitor
  // types on it from elsewhere). `keys` holds whole keys, an extended key as its 0 and scan code.
  // Also after the input has ended. Keys that find kBufferLimit bytes waiting are lost, as a full
  // PC keyboard buffer loses them.
  void PutKeys(std::string_view keys);
  static constexpr size_t kBufferLimit = 4096;

  // Sleeps until a key byte is waiting, one of `others` has input or `deadline_ms` comes. The
  // wait hook runs first; a half-received key sequence and the wake source also end the sleep.
  // Returns at once when a key byte is waiting or the input is found to have ended. May return
  // early: callers look again.
  void WaitForInput(std::span<InputSource* const> others, uint64_t deadline_ms);

  // Sleeps as WaitForInput, but keys already waiting do not end the sleep: only bytes the input has
  // not brought yet, the wake source, `others` or the deadline do. For a wait that leaves the keys
  // for later.
  void WaitForNewInput(std::span<InputSource* const> others, uint64_t deadline_ms);

  // True when the input said at its last read that it has ended; the keys read before may still
  // be waiting.
  bool AtEndOfInput() const { return at_end_; }

  // Runs before every wait for input: the console draws its screen there.
  void SetWaitHook(std::function<void()> hook) { wait_hook_ = std::move(hook); }
  // With a handler, Ctrl-C is Ctrl-Break and no key: the moment it is read the handler runs (it is
  // expected to end the program). Without one, Ctrl-C is the key 3.
  void SetBreakHandler(std::function<void()> handler) { break_handler_ = std::move(handler); }
  // While `accepted` says no, keys typed at this keyboard are thrown away as they come, those
  // waiting included, and no typed key is ever waiting; a Ctrl-C still runs the break handler. Keys
  // put in by PutKeys stay: whoever put them sees a screen of their own. The console says no while
  // its screen cannot be seen. Without a check every key is accepted.
  void SetAcceptCheck(std::function<bool()> accepted) { accepted_ = std::move(accepted); }
  // One more source that wakes every wait (the console's signal notice); nullptr for none.
  void SetWakeSource(InputSource* source) { wake_source_ = source; }

  KeyInput& Input() { return input_; }

 private:
  // Reads what the input has and decodes it; runs the break handler on a Ctrl-C. Keys that are not
  // accepted go.
  void Pump();
  // One sleep on the input (while it has not ended), the wake source and `others`.
  void Sleep(std::span<InputSource* const> others, uint64_t deadline_ms);
  // Queues decoded key bytes, typed at this keyboard or put in (`put`); true when a Ctrl-C was
  // among them and taken out.
  bool Append(const std::string& keys, bool put);

  struct WaitingKey {
    char byte;
    bool put;  // by PutKeys, not typed at this keyboard
  };

  KeyInput& input_;
  bool decode_;
  bool at_end_ = false;
  KeyDecoder decoder_;
  std::deque<WaitingKey> keys_;  // decoded PC key bytes
  size_t typed_waiting_ = 0;     // those of them typed at this keyboard
  bool after_prefix_ = false;    // the last key byte taken in was the 0 of an extended key
  std::function<void()> wait_hook_;
  std::function<void()> break_handler_;
  std::function<bool()> accepted_;
  InputSource* wake_source_ = nullptr;
};

}  // namespace platform
