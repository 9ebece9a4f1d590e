// The PC keyboard: keys as DOS programs read them, one byte at a time, an extended key as a 0
// byte followed by its scan code. Terminal key sequences are decoded into those bytes.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "platform/clock.h"

namespace platform {

// Where key bytes come from: the terminal in raw mode, a pipe, or a test script.
class KeyInput : public InputSource {
 public:
  // Reads what is available without blocking, appending it to `bytes`; false at end of input.
  virtual bool ReadAvailable(std::string& bytes) = 0;
};

class Keyboard {
 public:
  // `decode` turns terminal sequences into PC keys; without it every byte is a key of its own
  // (standard input that is not a terminal).
  Keyboard(KeyInput& input, bool decode);

  // A key byte is waiting (reads and decodes what the input has, without blocking).
  bool KeyPressed();
  // The next key byte; waits (through the current clock) until there is one.
  char ReadKey();
  // Throws away every key byte waiting.
  void DiscardWaiting();

  KeyInput& Input() { return input_; }

 private:
  KeyInput& input_;
  bool decode_;
  std::string raw_;         // terminal bytes not yet decoded
  std::deque<char> keys_;   // decoded PC key bytes
  uint64_t escape_since_ = 0;
};

}  // namespace platform
