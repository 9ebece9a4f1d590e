// The caller's side of a line for port tests: a socketpair, a pseudo-terminal, pipes, a local TCP
// or Unix-domain listener, and reads that wait a bounded time for what the door sent.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>

#include "tests/support/scratch_directory.h"

namespace door_test {

// A descriptor closed when it goes.
class OwnedFd {
 public:
  OwnedFd() = default;
  explicit OwnedFd(int fd) : fd_(fd) {}
  OwnedFd(OwnedFd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  OwnedFd& operator=(OwnedFd&& other) noexcept {
    Close();
    fd_ = other.fd_;
    other.fd_ = -1;
    return *this;
  }
  ~OwnedFd() { Close(); }
  int get() const { return fd_; }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

inline bool IsOpen(int fd) {
  return ::fcntl(fd, F_GETFD) != -1;
}

// Two connected sockets: the door's end and the caller's end.
struct SocketPair {
  explicit SocketPair(int type = SOCK_STREAM) {
    int ends[2] = {-1, -1};
    ::socketpair(AF_UNIX, type | SOCK_CLOEXEC, 0, ends);
    door = OwnedFd(ends[0]);
    caller = OwnedFd(ends[1]);
  }
  OwnedFd door, caller;
};

// A pseudo-terminal: the caller holds the master, the door opens the slave by its path.
struct PseudoTerminal {
  PseudoTerminal() {
    master = OwnedFd(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    ::grantpt(master.get());
    ::unlockpt(master.get());
    slave_path = ::ptsname(master.get());
  }
  // The slave's settings (a master reports those of its slave).
  termios Settings() const {
    termios settings{};
    ::tcgetattr(master.get(), &settings);
    return settings;
  }
  void Set(const termios& settings) const { ::tcsetattr(master.get(), TCSANOW, &settings); }
  OwnedFd master;
  std::string slave_path;
};

inline void WriteTo(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

// What arrives on `fd` until `count` bytes are in, the other side ends, or `timeout` passes.
inline std::string ReadFor(int fd, size_t count,
                           std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
  std::string bytes;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (bytes.size() < count) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd descriptor{fd, POLLIN, 0};
    if (::poll(&descriptor, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[65536];
    ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, count - bytes.size()));
    if (n <= 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  return bytes;
}

// Everything that arrives on `fd` within `quiet` (a short look: for "nothing more came").
inline std::string ReadWithin(int fd, std::chrono::milliseconds quiet) {
  return ReadFor(fd, SIZE_MAX / 2, quiet);
}

// What arrives on `fd` until it ends with `ending`, the other side ends, or `timeout` passes.
inline std::string ReadUntil(int fd, std::string_view ending,
                             std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  std::string bytes;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!bytes.ends_with(ending)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd descriptor{fd, POLLIN, 0};
    if (::poll(&descriptor, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[65536];
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  return bytes;
}

// True when the other side of `fd` has closed: a read finds the end (or a hang-up).
inline bool SeesEnd(int fd, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
  pollfd descriptor{fd, POLLIN, 0};
  if (::poll(&descriptor, 1, static_cast<int>(timeout.count())) <= 0) return false;
  char byte;
  return ::read(fd, &byte, 1) <= 0;
}

// A listening socket on 127.0.0.1 at a port the system chose.
struct LoopbackListener {
  LoopbackListener() {
    socket = OwnedFd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(socket.get(), 4);
    socklen_t length = sizeof address;
    ::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
  }
  OwnedFd Accept() const {
    return OwnedFd(::accept4(socket.get(), nullptr, nullptr, SOCK_CLOEXEC));
  }
  OwnedFd socket;
  uint16_t port = 0;
};

// A listening Unix-domain stream socket at a path in a directory of its own, as a BBS offers one to
// connect back to.
struct UnixListener {
  UnixListener() {
    socket = OwnedFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    ::bind(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(socket.get(), 4);
  }
  OwnedFd Accept() const {
    return OwnedFd(::accept4(socket.get(), nullptr, nullptr, SOCK_CLOEXEC));
  }
  // Under /tmp whatever TMPDIR says, so that the path fits a socket address.
  test_support::ScratchDirectory directory{"/tmp"};
  std::string path = directory.File("exec.sock");
  OwnedFd socket;
};

// A free port on 127.0.0.1 (free when asked: nothing listens on it once the listener is gone).
inline uint16_t FreeLoopbackPort() {
  return LoopbackListener().port;
}

// Connects to 127.0.0.1:`port`, trying again until something listens there or `timeout` passes.
inline OwnedFd ConnectLoopback(uint16_t port,
                               std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    OwnedFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
    ::poll(nullptr, 0, 10);
  }
  return OwnedFd();
}

}  // namespace door_test
