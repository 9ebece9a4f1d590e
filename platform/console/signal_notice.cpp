#include "platform/console/signal_notice.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

volatile sig_atomic_t interrupt_noted = 0;
volatile sig_atomic_t resize_noted = 0;
volatile sig_atomic_t hang_up_noted = 0;
volatile sig_atomic_t terminate_noted = 0;
int pipe_ends[2] = {-1, -1};

void OnSignal(int number) {
  int saved_errno = errno;
  if (number == SIGINT) interrupt_noted = 1;
  if (number == SIGWINCH) resize_noted = 1;
  if (number == SIGHUP) hang_up_noted = 1;
  if (number == SIGTERM) terminate_noted = 1;
  char byte = 0;
  [[maybe_unused]] ssize_t written = ::write(pipe_ends[1], &byte, 1);  // a full pipe wakes anyway
  errno = saved_errno;
}

void Catch(int number) {
  struct sigaction previous;
  ::sigaction(number, nullptr, &previous);
  if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_IGN) return;  // stays so
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // poll() is cut short all the same; other calls go on
  ::sigaction(number, &action, nullptr);
}

void Drain() {
  char bytes[64];
  while (pipe_ends[0] >= 0 && ::read(pipe_ends[0], bytes, sizeof bytes) > 0) {
  }
}

// The flag is cleared before the pipe is emptied: a signal in between sets it again, and its byte,
// if it is drained, is not needed.
bool TakeNoted(volatile sig_atomic_t& noted) {
  if (!noted) return false;
  noted = 0;
  Drain();
  return true;
}

}  // namespace

SignalNotice::SignalNotice() {
  if (::pipe2(pipe_ends, O_NONBLOCK | O_CLOEXEC) != 0) pipe_ends[0] = pipe_ends[1] = -1;
  Catch(SIGWINCH);
}

SignalNotice& SignalNotice::Install(bool catch_interrupt) {
  static SignalNotice notice;
  static bool interrupt_caught = false;
  if (catch_interrupt && !interrupt_caught) {
    Catch(SIGINT);
    interrupt_caught = true;
  }
  return notice;
}

void SignalNotice::NoteEndSignals() {
  Catch(SIGHUP);
  Catch(SIGTERM);
}

bool SignalNotice::HasBufferedInput() {
  return interrupt_noted || resize_noted || hang_up_noted || terminate_noted;
}

int SignalNotice::PollDescriptor() {
  return pipe_ends[0];
}

bool SignalNotice::TakeInterrupt() {
  return TakeNoted(interrupt_noted);
}

bool SignalNotice::TakeResize() {
  return TakeNoted(resize_noted);
}

bool SignalNotice::TakeHangUp() {
  return TakeNoted(hang_up_noted);
}

bool SignalNotice::TakeTerminate() {
  return TakeNoted(terminate_noted);
}

}  // namespace platform
