#include "platform/lines/socket_line.h"

#include <arpa/inet.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/sockios.h>
#include <linux/unix_diag.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/system/descriptor_io.h"

namespace platform {

namespace {

constexpr size_t kReadChunk = 4096;

// The first 32 bits of `attribute` in an answer of the socket monitoring interface (netlink's
// sock_diag) to request `sequence` about the Unix-domain socket with inode `socket`.
std::optional<uint32_t> UnixSocketAttribute(char* answer, int length, uint32_t sequence,
                                            uint32_t socket, uint16_t attribute) {
  std::optional<uint32_t> value;
  for (auto* header = reinterpret_cast<nlmsghdr*>(answer); NLMSG_OK(header, length);
       header = NLMSG_NEXT(header, length)) {
    if (header->nlmsg_seq != sequence || header->nlmsg_type != SOCK_DIAG_BY_FAMILY ||
        header->nlmsg_len < NLMSG_LENGTH(sizeof(unix_diag_msg))) {
      continue;
    }
    auto* found = static_cast<unix_diag_msg*>(NLMSG_DATA(header));
    if (found->udiag_ino != socket) continue;
    int left = static_cast<int>(header->nlmsg_len - NLMSG_LENGTH(sizeof *found));
    for (auto* part = reinterpret_cast<rtattr*>(found + 1); RTA_OK(part, left);
         part = RTA_NEXT(part, left)) {
      if (part->rta_type != attribute || RTA_PAYLOAD(part) < sizeof(uint32_t)) continue;
      uint32_t first;
      std::memcpy(&first, RTA_DATA(part), sizeof first);
      value = first;
    }
  }
  return value;
}

// What the system tells of Unix-domain sockets through its socket monitoring interface, each
// known by its inode: the socket at the other end of one, and how much one has received that its
// reader has not taken yet, a write read in part by what is left of it.
class UnixSocketWatch {
 public:
  UnixSocketWatch()
      : netlink_(::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG)) {}
  ~UnixSocketWatch() {
    if (netlink_ >= 0) ::close(netlink_);
  }
  UnixSocketWatch(const UnixSocketWatch&) = delete;
  UnixSocketWatch& operator=(const UnixSocketWatch&) = delete;

  std::optional<uint32_t> PeerOf(uint32_t socket) {
    return Ask(socket, UDIAG_SHOW_PEER, UNIX_DIAG_PEER);
  }
  std::optional<uint32_t> UnreadBy(uint32_t socket) {
    return Ask(socket, UDIAG_SHOW_RQLEN, UNIX_DIAG_RQLEN);
  }

 private:
  // The system answers while the request is sent, so the answer is read without waiting.
  std::optional<uint32_t> Ask(uint32_t socket, uint32_t show, uint16_t attribute) {
    if (netlink_ < 0) return std::nullopt;
    struct {
      nlmsghdr header;
      unix_diag_req request;
    } message{};
    message.header.nlmsg_len = sizeof message;
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    message.header.nlmsg_flags = NLM_F_REQUEST;
    message.header.nlmsg_seq = ++sequence_;
    message.request.sdiag_family = AF_UNIX;
    message.request.udiag_ino = socket;
    message.request.udiag_show = show;
    message.request.udiag_cookie[0] = message.request.udiag_cookie[1] = ~0u;  // any
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(netlink_, &message, sizeof message, 0, reinterpret_cast<sockaddr*>(&kernel),
                 sizeof kernel) != sizeof message) {
      return std::nullopt;
    }
    alignas(nlmsghdr) char answer[1024];
    std::optional<uint32_t> value;
    // Everything waiting is read, so that nothing is left over for the next request; only the
    // system's own answers count.
    sockaddr_nl sender{};
    socklen_t sender_length = sizeof sender;
    for (ssize_t length;
         (length = ::recvfrom(netlink_, answer, sizeof answer, MSG_DONTWAIT,
                              reinterpret_cast<sockaddr*>(&sender), &sender_length)) > 0;
         sender_length = sizeof sender) {
      if (sender.nl_pid != 0) continue;
      const std::optional<uint32_t> found =
          UnixSocketAttribute(answer, static_cast<int>(length), sequence_, socket, attribute);
      if (found) value = found;
    }
    return value;
  }

  int netlink_;
  uint32_t sequence_ = 0;
};

// The Unix-domain stream socket at the other end of a line's, and the watch that asks about it.
struct WatchedPeer {
  std::unique_ptr<UnixSocketWatch> watch;
  uint32_t peer;
};

// The other end of `fd`, when `fd` is a Unix-domain stream socket and the system tells.
std::optional<WatchedPeer> WatchUnixPeer(int fd) {
  int domain = 0, type = 0;
  socklen_t length = sizeof domain;
  if (::getsockopt(fd, SOL_SOCKET, SO_DOMAIN, &domain, &length) != 0 || domain != AF_UNIX) {
    return std::nullopt;
  }
  length = sizeof type;
  if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_STREAM) {
    return std::nullopt;
  }
  struct stat status;
  if (::fstat(fd, &status) != 0) return std::nullopt;
  auto watch = std::make_unique<UnixSocketWatch>();
  const std::optional<uint32_t> peer = watch->PeerOf(static_cast<uint32_t>(status.st_ino));
  if (!peer) return std::nullopt;
  return WatchedPeer{std::move(watch), *peer};
}

class SocketLine final : public DescriptorLine {
 public:
  SocketLine(int input, int output, bool owned)
      : DescriptorLine(input, output, owned), unix_peer_(WatchUnixPeer(output)) {}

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

  // On a Unix-domain stream socket what the reader at the other end has not taken yet, as the
  // socket monitoring interface tells it (the send queue counts each write whole until its last
  // byte is read). Elsewhere the send queue: on TCP what the other side has not acknowledged yet,
  // which it does as its window lets more in (a slow reader's system opens it again only once its
  // reader has made room for a good part of it). A connection that was reset, or closed both
  // ways, keeps counting what it can no longer send.
  std::optional<int> HeldOutput() override {
    pollfd state{output_, 0, 0};
    if (::poll(&state, 1, 0) > 0 && (state.revents & (POLLHUP | POLLERR))) return std::nullopt;
    if (unix_peer_) {
      const std::optional<uint32_t> unread = unix_peer_->watch->UnreadBy(unix_peer_->peer);
      if (!unread) return std::nullopt;
      return static_cast<int>(*unread);
    }
    int queued = 0;
    if (::ioctl(output_, SIOCOUTQ, &queued) != 0) return std::nullopt;
    return queued;
  }

  // An established TCP connection with nothing sent in vain: no window probe unanswered, no
  // segment sent again. A connection whose other end has gone shows one or the other.
  bool OtherSideAnswers() override {
    tcp_info info{};
    socklen_t length = sizeof info;
    if (::getsockopt(output_, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) return false;
    return info.tcpi_state == TCP_ESTABLISHED && info.tcpi_probes == 0 &&
           info.tcpi_retransmits == 0;
  }

 private:
  const std::optional<WatchedPeer> unix_peer_;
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
  const std::string where = host + ":" + std::to_string(port);
  if (const int error = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found)) {
    return NoLine(where + ": " + ::gai_strerror(error));
  }
  int connected = -1;
  int error = 0;
  for (addrinfo* address = found; address != nullptr && connected < 0; address = address->ai_next) {
    const int fd =
        ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol);
    if (fd < 0) {
      error = errno;
      continue;
    }
    if (ConnectTo(fd, address->ai_addr, address->ai_addrlen)) {
      connected = fd;
    } else {
      error = errno;
      ::close(fd);
    }
  }
  ::freeaddrinfo(found);
  if (connected >= 0) return OwnedConnection(connected);
  errno = error;
  return NoLineErrno("connect to " + where);
}

std::unique_ptr<CallerLine> ConnectUnix(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) {
    return NoLine(path + ": too long a path for a socket");
  }
  path.copy(address.sun_path, path.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return NoLineErrno("socket");
  if (!ConnectTo(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address)) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return NoLineErrno("connect to " + path);
  }
  return std::make_unique<SocketLine>(fd, fd, true);
}

std::unique_ptr<CallerLine> AcceptLoopbackCaller(uint16_t port) {
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) return NoLineErrno("socket");
  const int on = 1;
  ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener, 1) != 0) {
    const int error = errno;
    ::close(listener);
    errno = error;
    return NoLineErrno("listen on 127.0.0.1:" + std::to_string(port));
  }
  int caller;
  do {
    caller = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  } while (caller < 0 && (errno == EINTR || errno == ECONNABORTED));
  const int error = errno;
  ::close(listener);
  errno = error;
  if (caller < 0) return NoLineErrno("accept on 127.0.0.1:" + std::to_string(port));
  return OwnedConnection(caller);
}

}  // namespace platform
