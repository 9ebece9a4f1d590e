#include "platform/console/single_key.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/console/fd_key_input.h"
#include "platform/console/keyboard.h"
#include "platform/console/terminal_mode.h"
#include "platform/files/text_reader.h"

namespace platform {

namespace {

char ReadByte() {
  char byte;
  ssize_t n;
  do {
    n = ::read(STDIN_FILENO, &byte, 1);
  } while (n < 0 && errno == EINTR);
  return n == 1 ? byte : kCtrlZ;
}

}  // namespace

void PrepareSingleKey() {
  if (!::isatty(STDIN_FILENO)) return;
  // Signals wait meanwhile, so that none finds the terminal raw without the handler that puts it
  // back. Ctrl-C keeps interrupting the program. A second call while raw changes nothing.
  sigset_t all, before;
  sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, &before);
  EnterRawMode(STDIN_FILENO, true);
  RestoreTerminalOnSignals(true);
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

char ReadSingleKey() {
  if (!::isatty(STDIN_FILENO)) return ReadByte();
  PrepareSingleKey();
  // Kept from call to call: keys typed ahead wait for the next read.
  static FdKeyInput input(STDIN_FILENO);
  static Keyboard keyboard(input, true);
  while (!keyboard.KeyByteWaiting() && !keyboard.AtEndOfInput())
    keyboard.WaitForInput({}, kNoDeadline);
  char key = kCtrlZ;
  if (keyboard.KeyByteWaiting()) {
    key = keyboard.ReadKey();
    if (key == '\0' && keyboard.KeyByteWaiting()) keyboard.ReadKey();  // the scan code
  }
  RestoreTerminalMode();
  return key;
}

}  // namespace platform
