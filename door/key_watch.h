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
  // Whether a key waits on either side, as KeyWaitingRaw (door/key_wait.h) tells it but asking
  // the line and the keyboard at most once per millisecond: BufferedKeyWaiting on every call, and
  // KeyWaitingRaw on the first and then whenever the monotonic clock's millisecond has moved on
  // since they were last asked. Takes nothing; a hot key waiting counts; no status line or idle
  // check. A SIGHUP or SIGTERM noted meanwhile ends the door on every call.
  bool KeyWaitingThrottled();
  // The next call asks the line and the keyboard again: after a wait, when anything may have come.
  void AskAgain() { asked_ms_.reset(); }

 private:
  std::optional<uint64_t> asked_ms_;
};

}  // namespace door
