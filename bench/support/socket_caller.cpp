/*
 * A reader thread counts what arrives at one end of a socketpair while the benchmark writes to the
 * other and waits on the count; the reader also types the requested key.
 */
#include "bench/support/socket_caller.h"

#include <sys/socket.h>
#include <unistd.h>

namespace bench_support {

SocketCaller::SocketCaller() {
  int ends[2];
  ::socketpair(AF_UNIX, SOCK_STREAM, 0, ends);
  door_end_ = ends[0];
  caller_end_ = ends[1];
  reader_ = std::thread([this] {
    char buffer[65536];
    for (ssize_t n; (n = ::read(caller_end_, buffer, sizeof buffer)) > 0;) {
      const size_t total = received_.fetch_add(static_cast<size_t>(n), std::memory_order_acq_rel) +
                           static_cast<size_t>(n);
      const int key_fd = key_descriptor_.load();
      if (key_fd >= 0 && total >= key_after_.load()) {
        key_descriptor_.store(-1);
        // Set before key_written_, which publishes this plain field: read it only once
        // KeyWritten() is true.
        key_written_at_ = std::chrono::steady_clock::now();
        (void)!::write(key_fd, " ", 1);
        key_written_.store(true);
      }
    }
  });
}

SocketCaller::~SocketCaller() {
  ::shutdown(door_end_, SHUT_RDWR);
  reader_.join();
  ::close(door_end_);
  ::close(caller_end_);
}

bool SocketCaller::WaitFor(size_t bytes, const std::function<void()>& pump) {
  // The target is cumulative: after WaitFor(100), another WaitFor(100) waits for 200 in total,
  // bytes that came early included.
  target_ += bytes;
  const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
  while (Received() < target_) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (pump) pump();
    std::this_thread::yield();
  }
  return true;
}

void SocketCaller::TypeKeyAfter(size_t bytes, int fd) {
  key_written_.store(false);
  key_after_.store(Received() + bytes);
  // Stored last because a descriptor of 0 or more arms the reader, which then needs the new
  // threshold in place.
  key_descriptor_.store(fd);
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace bench_support
