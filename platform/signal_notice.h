// Signals the console acts on at its next key wait or check rather than in the handler: SIGINT
// (Ctrl-Break from outside the keyboard) and SIGWINCH (the terminal changed its size). The handler
// only notes the signal and writes a byte into a pipe, which wakes a wait that polls it.
#pragma once

#include "platform/clock.h"

namespace platform {

class SignalNotice : public InputSource {
 public:
  // The process's one notice; installs the handlers the first time: SIGWINCH always, SIGINT when
  // `catch_interrupt` (a later call can add it). A signal the process was started with ignored
  // stays ignored.
  static SignalNotice& Install(bool catch_interrupt);

  // True while a noted signal has not been taken.
  bool HasBufferedInput() override;
  int PollDescriptor() override;

  // Each says whether its signal came since the last call, and forgets it.
  bool TakeInterrupt();
  bool TakeResize();

 private:
  SignalNotice();
  void Drain();
};

}  // namespace platform
