#include "platform/socket_line.h"

#include <arpa/inet.h>
#include <linux/sockios.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>

#include "platform/descriptor_io.h"

namespace platform {

namespace {

constexpr size_t kReadChunk = 4096;

class SocketLine final : public DescriptorLine {
 public:
  SocketLine(int input, int output, bool owned) : DescriptorLine(input, output, owned) {}

  bool IsSocket() const override { return true; }

  bool ReadWaiting(std::string& bytes) override {
    char buffer[kReadChunk];
    ssize_t n;
    do {
      n = ::recv(input_, buffer, sizeof buffer, MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    if (n > 0) {
      bytes.append(buffer, static_cast<size_t>(n));
      return true;
    }
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }

  bool HangUp() override {
    bool done = ::shutdown(input_, SHUT_RDWR) == 0;
    if (output_ != input_) done = ::shutdown(output_, SHUT_RDWR) == 0 && done;
    return done;
  }

  void WaitUntilSent(uint32_t stall_limit_ms) override {
    // The send queue holds what the other side has not yet acknowledged (taken, on a local
    // socket). A connection that was reset, or closed both ways, keeps counting what it can no
    // longer send.
    WaitForEmptyQueue(
        [this]() -> std::optional<int> {
          pollfd state{output_, 0, 0};
          if (::poll(&state, 1, 0) > 0 && (state.revents & (POLLHUP | POLLERR)))
            return std::nullopt;
          int queued = 0;
          if (::ioctl(output_, SIOCOUTQ, &queued) != 0) return std::nullopt;
          return queued;
        },
        stall_limit_ms);
  }
};

// A socket of our own sends what the door has gathered at once: the door already sends in
// blocks, and waiting for the previous block's acknowledgement would delay every echo.
std::unique_ptr<CallerLine> OwnedConnection(int fd) {
  const int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return std::make_unique<SocketLine>(fd, fd, true);
}

// connect() to the end, also when a signal interrupts it (the connection then goes on without
// us, and its outcome is read back).
bool ConnectTo(int fd, const sockaddr* address, socklen_t length) {
  if (::connect(fd, address, length) == 0) return true;
  if (errno != EINTR) return false;
  pollfd descriptor{fd, POLLOUT, 0};
  while (::poll(&descriptor, 1, -1) < 0) {
    if (errno != EINTR) return false;
  }
  int error = 0;
  socklen_t error_length = sizeof error;
  return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &error_length) == 0 && error == 0;
}

}  // namespace

std::unique_ptr<CallerLine> TakeSocket(int input, int output, bool owned) {
  return std::make_unique<SocketLine>(input, output, owned);
}

std::unique_ptr<CallerLine> ConnectTcp(const std::string& host, uint16_t port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
    return nullptr;
  }
  int connected = -1;
  for (addrinfo* address = found; address != nullptr && connected < 0; address = address->ai_next) {
    const int fd =
        ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol);
    if (fd < 0) continue;
    if (ConnectTo(fd, address->ai_addr, address->ai_addrlen)) {
      connected = fd;
    } else {
      ::close(fd);
    }
  }
  ::freeaddrinfo(found);
  return connected < 0 ? nullptr : OwnedConnection(connected);
}

std::unique_ptr<CallerLine> ConnectUnix(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) return nullptr;
  path.copy(address.sun_path, path.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  if (!ConnectTo(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address)) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<SocketLine>(fd, fd, true);
}

std::unique_ptr<CallerLine> AcceptLoopbackCaller(uint16_t port) {
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) return nullptr;
  const int on = 1;
  ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener, 1) != 0) {
    ::close(listener);
    return nullptr;
  }
  int caller;
  do {
    caller = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  } while (caller < 0 && (errno == EINTR || errno == ECONNABORTED));
  ::close(listener);
  return caller < 0 ? nullptr : OwnedConnection(caller);
}

}  // namespace platform
