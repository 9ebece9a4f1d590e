// The key check of output that goes out as fast as the door makes it, such as a screen file: a
// key the door knows of already counts at once, and the caller's line and the keyboard themselves
// are asked only about once a millisecond, however many bytes go out in between. So a key that
// reaches the door is seen within about a millisecond of work, and no byte costs a system call.
#pragma once

#include <cstdint>
#include <optional>

namespace door {

class KeyWatch {
 public:
  // Whether a key waits (KeyKnownWaiting, door/key_input.h). The line and the keyboard are asked
  // (KeyWaitingRaw) on the first call and then whenever the monotonic clock's millisecond has
  // moved on since they were last asked. A SIGHUP or SIGTERM noted meanwhile ends the door on
  // every call.
  bool KeyWaiting();
  // The next call asks the line and the keyboard again: after a wait, when anything may have come.
  void AskAgain() { asked_ms_.reset(); }

 private:
  std::optional<uint64_t> asked_ms_;
};

}  // namespace door
