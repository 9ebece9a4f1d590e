#include "platform/system/descriptor_io.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/system/clock.h"

namespace platform {

namespace {

constexpr size_t kReadChunk = 4096;
constexpr int kQueueLookIntervalMs = 10;

// poll() on one descriptor, repeated when a signal cuts it short; the events it reports.
short PollOne(int fd, short events, int timeout_ms) {
  pollfd descriptor{fd, events, 0};
  int ready;
  do {
    ready = ::poll(&descriptor, 1, timeout_ms);
  } while (ready < 0 && errno == EINTR);
  return ready > 0 ? descriptor.revents : 0;
}

// write() with SIGPIPE held back: a pipe whose reader has gone answers EPIPE instead of ending
// the program. A SIGPIPE this write raised is taken out again; one pending before stays.
ssize_t WriteWithoutPipeSignal(int fd, const char* bytes, size_t length) {
  sigset_t pipe_signal, previous_mask, pending;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  sigpending(&pending);
  const bool was_pending = sigismember(&pending, SIGPIPE) == 1;
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &previous_mask);
  ssize_t n = ::write(fd, bytes, length);
  const int write_errno = errno;
  if (n < 0 && write_errno == EPIPE && !was_pending) {
    const timespec no_wait{0, 0};
    while (sigtimedwait(&pipe_signal, nullptr, &no_wait) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous_mask, nullptr);
  errno = write_errno;
  return n;
}

// The descriptor that a write has put into non-blocking mode, and its flags before; read by a
// signal handler that ends the program in the middle of that write.
volatile sig_atomic_t unblocked_fd = -1;
int unblocked_flags = 0;

// One write that does not wait: a socket is asked per call; any other descriptor is put into
// non-blocking mode for the call and back at once, since its mode is shared with whoever handed
// it over (the shell's terminal, the BBS's line).
ssize_t WriteSomeWithoutWaiting(int fd, const char* bytes, size_t length) {
  ssize_t n = ::send(fd, bytes, length, MSG_NOSIGNAL | MSG_DONTWAIT);
  if (n >= 0 || errno != ENOTSOCK) return n;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) return -1;
  const bool unblock = !(flags & O_NONBLOCK);
  if (unblock) {
    unblocked_flags = flags;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    unblocked_fd = fd;
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  }
  n = WriteWithoutPipeSignal(fd, bytes, length);
  const int write_errno = errno;
  if (unblock) {
    ::fcntl(fd, F_SETFL, flags);
    unblocked_fd = -1;
  }
  errno = write_errno;
  return n;
}

}  // namespace

ReadOutcome ReadWaiting(int fd, std::string& bytes) {
  const short events = PollOne(fd, POLLIN, 0);
  if (events == 0) return ReadOutcome::kNothing;
  if (events & POLLNVAL) return ReadOutcome::kEnded;
  if (!(events & (POLLIN | POLLERR)) && (events & POLLHUP)) return ReadOutcome::kEnded;
  char buffer[kReadChunk];
  ssize_t n;
  do {
    n = ::read(fd, buffer, sizeof buffer);
  } while (n < 0 && errno == EINTR);
  if (n > 0) {
    bytes.append(buffer, static_cast<size_t>(n));
    return ReadOutcome::kData;
  }
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return ReadOutcome::kNothing;
  return ReadOutcome::kEnded;  // end of file, a terminal that hung up (EIO), or an error
}

std::optional<size_t> WriteWaiting(int fd, std::string_view bytes) {
  size_t taken = 0;
  while (taken < bytes.size()) {
    const ssize_t n = WriteSomeWithoutWaiting(fd, bytes.data() + taken, bytes.size() - taken);
    if (n > 0) {
      taken += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      break;
    } else {
      return std::nullopt;
    }
  }
  return taken;
}

void RestoreBlockingAfterSignal() {
  const int fd = unblocked_fd;
  if (fd >= 0) ::fcntl(fd, F_SETFL, unblocked_flags);
}

bool WaitUntilWritable(int fd, int timeout_ms) {
  return PollOne(fd, POLLOUT, timeout_ms) != 0;
}

bool OtherSideGone(int fd) {
  return PollOne(fd, POLLIN | POLLRDHUP, 0) & (POLLHUP | POLLRDHUP | POLLERR | POLLNVAL);
}

bool WaitForEmptyQueue(const std::function<std::optional<int>()>& queued, uint32_t stall_limit_ms) {
  std::optional<int> left = queued();
  uint64_t last_progress = SystemClock().MonotonicMs();
  while (left && *left > 0) {
    ::poll(nullptr, 0, kQueueLookIntervalMs);
    const std::optional<int> now_left = queued();
    if (!now_left) return false;
    const uint64_t now = SystemClock().MonotonicMs();
    if (*now_left < *left) {
      last_progress = now;
    } else if (now - last_progress >= stall_limit_ms) {
      return false;
    }
    left = now_left;
  }
  return left.has_value();
}

DescriptorKind KindOf(int fd) {
  struct stat status;
  if (::fstat(fd, &status) != 0) return DescriptorKind::kClosed;
  if (S_ISSOCK(status.st_mode)) return DescriptorKind::kSocket;
  if (::isatty(fd)) return DescriptorKind::kTerminal;
  return DescriptorKind::kOther;
}

}  // namespace platform
