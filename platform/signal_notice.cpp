#include "platform/signal_notice.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

volatile sig_atomic_t interrupt_noted = 0;
volatile sig_atomic_t resize_noted = 0;
int pipe_ends[2] = {-1, -1};

void OnSignal(int number) {
  int saved_errno = errno;
  if (number == SIGINT) interrupt_noted = 1;
  if (number == SIGWINCH) resize_noted = 1;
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

bool SignalNotice::HasBufferedInput() {
  return interrupt_noted || resize_noted;
}

int SignalNotice::PollDescriptor() {
  return pipe_ends[0];
}

void SignalNotice::Drain() {
  char bytes[64];
  while (pipe_ends[0] >= 0 && ::read(pipe_ends[0], bytes, sizeof bytes) > 0) {
  }
}

// The pipe is emptied before the flag is read: a signal after that leaves a byte for the next wait.
bool SignalNotice::TakeInterrupt() {
  Drain();
  if (!interrupt_noted) return false;
  interrupt_noted = 0;
  return true;
}

bool SignalNotice::TakeResize() {
  Drain();
  if (!resize_noted) return false;
  resize_noted = 0;
  return true;
}

}  // namespace platform
