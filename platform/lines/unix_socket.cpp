/*
 * Listens on, connects to and inspects Unix-domain stream sockets named by a path. ListenAt and
 * ConnectTo both start from EndpointFor, which pairs a fresh non-blocking socket with a filled-in
 * address. When the path is taken, ListenAt looks at what is there and probes a socket with
 * ConnectTo; the outcome decides between giving up, reporting the path as held, and removing the
 * file to bind again. System failures travel back as text made from errno, so errno must be read
 * before another call changes it.
 */
#include "platform/lines/unix_socket.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace platform {

namespace {

// Connections that may wait for Accept; with the queue full, a non-blocking connect gets EAGAIN,
// which ConnectTo reports as kBusy.
constexpr int kBacklog = 8;
// Counts removals of a leftover file, not binds: attempts 0, 1 and 2 may each clear the path, and
// a fourth failed bind ends ListenAt.
constexpr int kBindAttempts = 3;

std::string ErrorText() {
  return std::strerror(errno);
}

// The address of `path`; false when the path does not fit.
bool AddressOf(const std::string& path, sockaddr_un& address) {
  address = sockaddr_un{};
  address.sun_family = AF_UNIX;
  // The terminating zero must fit as well: in the 108 bytes Linux gives sun_path, a path of 107
  // bytes fits and one of 108 does not.
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

const sockaddr* Generic(const sockaddr_un& address) {
  return reinterpret_cast<const sockaddr*>(&address);
}

UnixSocket NewSocket() {
  return UnixSocket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
}

// Binds with the socket file in mode 0600: the umask decides the mode of the file bind makes.
bool BindPrivately(const UnixSocket& socket, const sockaddr_un& address) {
  // Linux makes the file with 0777 less the umask, so 0177 leaves 0600.
  const mode_t previous = ::umask(0177);
  const bool bound = ::bind(socket.Descriptor(), Generic(address), sizeof address) == 0;
  // ListenAt tells EADDRINUSE from other failures by errno, so bind's value is carried past the
  // umask call.
  const int bind_errno = errno;
  ::umask(previous);
  errno = bind_errno;
  return bound;
}

// A new socket and the address of `path` for it.
struct Endpoint {
  UnixSocket socket;
  sockaddr_un address;
};

std::optional<Endpoint> EndpointFor(const std::string& path, std::string& reason) {
  Endpoint endpoint;
  if (!AddressOf(path, endpoint.address)) {
    reason = "the path is too long for a socket";
    return std::nullopt;
  }
  endpoint.socket = NewSocket();
  if (!endpoint.socket.IsOpen()) {
    reason = ErrorText();
    return std::nullopt;
  }
  return endpoint;
}

}  // namespace

UnixSocket::UnixSocket(UnixSocket&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

UnixSocket& UnixSocket::operator=(UnixSocket&& other) noexcept {
  // Without this check, moving a socket onto itself would close the descriptor it is meant to
  // keep.
  if (this != &other) {
    Close();
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

void UnixSocket::Close() {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
}

std::optional<uint32_t> UnixSocket::PeerUserId() const {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (::getsockopt(descriptor_, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
      length != sizeof credentials) {
    return std::nullopt;
  }
  return credentials.uid;
}

UnixListener::UnixListener(UnixSocket socket, std::string path, uint64_t device, uint64_t inode)
    : socket_(std::move(socket)), path_(std::move(path)), device_(device), inode_(inode) {}

UnixSocket UnixListener::Accept() {
  for (;;) {
    // On Linux an accepted descriptor does not inherit the listener's flags, so both are asked for
    // again.
    const int connection =
        ::accept4(socket_.Descriptor(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (connection >= 0) return UnixSocket(connection);
    // A connection given up before it was taken is no reason to stop looking.
    if (errno != EINTR && errno != ECONNABORTED) return UnixSocket();
  }
}

void UnixListener::Close() {
  if (!socket_.IsOpen()) return;
  struct stat status;
  // Another program may have put its own socket there meanwhile: that one stays.
  if (::lstat(path_.c_str(), &status) == 0 && status.st_dev == device_ && status.st_ino == inode_) {
    ::unlink(path_.c_str());
  }
  socket_.Close();
}

ListenResult ListenAt(const std::string& path) {
  ListenResult result;
  std::optional<Endpoint> endpoint = EndpointFor(path, result.reason);
  if (!endpoint) return result;
  UnixSocket& socket = endpoint->socket;
  const sockaddr_un& address = endpoint->address;
  // A socket file found in the way is looked at and, when its program has gone, replaced; a few
  // times at most, should another program keep putting one there.
  for (int attempt = 0; !BindPrivately(socket, address); ++attempt) {
    if (errno != EADDRINUSE || attempt == kBindAttempts) {
      result.reason = ErrorText();
      return result;
    }
    // A symbolic link is refused here too, even one that leads to a socket, so its target is
    // neither probed nor unlinked.
    if (LookAtSocketFile(path).kind != SocketFileFacts::Kind::kSocket) {
      result.reason = "something other than a socket is there";
      return result;
    }
    // Connecting tells a live listener from a leftover file. The probe's connection closes at the
    // end of this pass, so a live program may accept one that ends at once.
    const ConnectResult probe = ConnectTo(path);
    switch (probe.outcome) {
      case ConnectResult::Outcome::kConnected:
      case ConnectResult::Outcome::kBusy:
        result.held = true;
        return result;
      case ConnectResult::Outcome::kNobody:
        // Left by a program that has gone: nobody will ever accept on it.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
          result.reason = ErrorText();
          return result;
        }
        // Leaves only the switch, so the loop binds again; a file that vanished by itself (ENOENT)
        // comes here too.
        break;
      case ConnectResult::Outcome::kFailed:
        result.reason = probe.reason;
        return result;
    }
  }
  struct stat status;
  // The device and inode read here are what UnixListener::Close later compares before it unlinks.
  if (::listen(socket.Descriptor(), kBacklog) != 0 || ::stat(path.c_str(), &status) != 0) {
    result.reason = ErrorText();
    ::unlink(path.c_str());
    return result;
  }
  result.listener =
      std::make_unique<UnixListener>(std::move(socket), path, status.st_dev, status.st_ino);
  return result;
}

ConnectResult ConnectTo(const std::string& path) {
  ConnectResult result;
  std::optional<Endpoint> endpoint = EndpointFor(path, result.reason);
  if (!endpoint) return result;
  UnixSocket& socket = endpoint->socket;
  const sockaddr_un& address = endpoint->address;
  int outcome;
  do {
    outcome = ::connect(socket.Descriptor(), Generic(address), sizeof address);
  } while (outcome != 0 && errno == EINTR);
  if (outcome == 0) {
    result.outcome = ConnectResult::Outcome::kConnected;
    result.socket = std::move(socket);
  } else if (errno == ECONNREFUSED || errno == ENOENT) {
    result.outcome = ConnectResult::Outcome::kNobody;
  } else if (errno == EAGAIN) {
    // For a Unix-domain socket EAGAIN means a full queue, not a connection still in progress, so
    // there is nothing to wait for.
    result.outcome = ConnectResult::Outcome::kBusy;
  } else {
    result.reason = ErrorText();
  }
  return result;
}

SocketFileFacts LookAtSocketFile(const std::string& path) {
  SocketFileFacts facts;
  struct stat status;
  if (::lstat(path.c_str(), &status) != 0) {
    if (errno == ENOENT) return facts;
    // A path that cannot be looked at must not pass for a missing one. The owner stays 0, which is
    // also root's id, so it means nothing here.
    facts.kind = SocketFileFacts::Kind::kOther;
    facts.error = ErrorText();
    return facts;
  }
  if (S_ISSOCK(status.st_mode)) {
    facts.kind = SocketFileFacts::Kind::kSocket;
  } else if (S_ISLNK(status.st_mode)) {
    facts.kind = SocketFileFacts::Kind::kSymbolicLink;
  } else {
    facts.kind = SocketFileFacts::Kind::kOther;
  }
  facts.owner = status.st_uid;
  return facts;
}

}  // namespace platform
