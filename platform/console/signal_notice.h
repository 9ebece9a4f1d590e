// Signals the console acts on at its next key wait or check rather than in the handler: SIGINT
// (Ctrl-Break from outside the keyboard), SIGWINCH (the terminal changed its size) and, once asked
// for, SIGHUP and SIGTERM (the end of a door's session). The handler only notes the signal and
// writes a byte into a pipe, which wakes a wait that polls it.
#pragma once

#include "platform/system/clock.h"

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

  // From now on SIGHUP and SIGTERM are noted here instead of ending the program as the terminal
  // mode's handlers end it.
  void NoteEndSignals();

  // Each says whether its signal came since the last call, and forgets it. A look at a signal that
  // has not come costs no system call.
  bool TakeInterrupt();
  bool TakeResize();
  bool TakeHangUp();
  bool TakeTerminate();

 private:
  SignalNotice();
};

}  // namespace platform
