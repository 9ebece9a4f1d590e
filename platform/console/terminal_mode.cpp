#include "platform/console/terminal_mode.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/system/descriptor_io.h"

namespace platform {

namespace {

// Everything a signal handler reads is set before the handlers are installed or through a flag.
termios saved_mode;
int raw_fd = -1;
volatile sig_atomic_t raw_active = 0;

char leave_bytes[64];
int leave_fd = -1;
volatile sig_atomic_t leave_length = 0;

struct HandledSignal {
  int number;
  bool fault;  // raised by a faulting instruction, which runs again after the handler
};

constexpr HandledSignal kEndingSignals[] = {
    {SIGTERM, false}, {SIGHUP, false}, {SIGQUIT, false}, {SIGABRT, false},
    {SIGSEGV, true},  {SIGBUS, true},  {SIGFPE, true},   {SIGILL, true},
};

struct sigaction previous_actions[NSIG];
bool installed[NSIG];
bool atexit_registered = false;

// What the terminal takes at once: a terminal that nobody reads must not keep the program from
// ending.
void WriteWhatFits(int fd, const char* bytes, size_t length) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) return;
  ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  while (length > 0) {
    ssize_t n = ::write(fd, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes += n;
    length -= static_cast<size_t>(n);
  }
  ::fcntl(fd, F_SETFL, flags);
}

// The terminal's mode and the bytes of SetSignalLeaveBytes, once.
void LeaveTerminal() {
  RestoreTerminalMode();
  if (leave_length > 0) WriteWhatFits(leave_fd, leave_bytes, static_cast<size_t>(leave_length));
  leave_length = 0;
}

void OnEndingSignal(int number, siginfo_t* info, void*) {
  int saved_errno = errno;
  RestoreBlockingAfterSignal();
  LeaveTerminal();
  ::sigaction(number, &previous_actions[number], nullptr);
  bool fault =
      std::any_of(std::begin(kEndingSignals), std::end(kEndingSignals),
                  [number](const HandledSignal& s) { return s.number == number && s.fault; });
  // A fault comes back as soon as the handler returns, now to the previous handler; any other
  // signal is sent again and arrives when this handler returns.
  if (!fault || info == nullptr || info->si_code <= 0) ::raise(number);
  errno = saved_errno;
}

void Install(int number) {
  if (installed[number]) return;
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_sigaction = OnEndingSignal;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  struct sigaction previous;
  ::sigaction(number, nullptr, &previous);
  if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_IGN) return;
  previous_actions[number] = previous;
  ::sigaction(number, &action, nullptr);
  installed[number] = true;
}

void LeaveAtExit() {
  LeaveTerminal();
}

}  // namespace

bool EnterRawMode(int fd, bool keep_interrupt_keys) {
  if (raw_active) return true;
  termios mode;
  if (!::isatty(fd) || ::tcgetattr(fd, &mode) != 0) return false;
  saved_mode = mode;
  raw_fd = fd;
  mode.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP | INPCK |
                                         PARMRK | BRKINT);
  mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
  if (!keep_interrupt_keys) mode.c_lflag &= ~static_cast<tcflag_t>(ISIG);
  mode.c_cflag = (mode.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS8;
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  // Output processing stays on: text written after the program ends still gets its line ends.
  // The fence keeps the stores of the saved mode ahead of the flag that tells a handler to use it.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  raw_active = 1;
  if (::tcsetattr(fd, TCSANOW, &mode) != 0) {
    raw_active = 0;
    return false;
  }
  return true;
}

void RestoreTerminalMode() {
  if (!raw_active) return;
  raw_active = 0;
  ::tcsetattr(raw_fd, TCSANOW, &saved_mode);
}

void RestoreTerminalOnSignals(bool include_interrupt) {
  for (const HandledSignal& handled : kEndingSignals) Install(handled.number);
  if (include_interrupt) Install(SIGINT);
  if (!atexit_registered) {
    std::atexit(LeaveAtExit);
    atexit_registered = true;
  }
}

void SetSignalLeaveBytes(int fd, std::string_view bytes) {
  leave_length = 0;
  leave_fd = fd;
  size_t length = std::min(bytes.size(), sizeof leave_bytes - 1);
  if (length > 0) std::memcpy(leave_bytes, bytes.data(), length);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  leave_length = static_cast<sig_atomic_t>(length);
}

}  // namespace platform
