// Unix-domain stream sockets between programs of one machine: a listener at a path, the
// connections it accepts, connections made to a listener, the user at the other end of each, and
// what a socket's path holds.
// Every descriptor here is non-blocking and closed on exec; reading and writing them is
// descriptor_io's ReadWaiting and WriteWaiting.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// An open socket descriptor, closed when the object goes.
class UnixSocket {
 public:
  UnixSocket() = default;
  explicit UnixSocket(int descriptor) : descriptor_(descriptor) {}
  UnixSocket(UnixSocket&& other) noexcept;
  UnixSocket& operator=(UnixSocket&& other) noexcept;
  ~UnixSocket() { Close(); }

  bool IsOpen() const { return descriptor_ >= 0; }
  int Descriptor() const { return descriptor_; }
  void Close();

  // The user of the process at the other end as the system recorded it when the connection was
  // made: the one that connected, on an accepted connection; the one that listens, on a connection
  // made. nullopt when it cannot be told.
  std::optional<uint32_t> PeerUserId() const;

 private:
  int descriptor_ = -1;
};

// A socket listening at a path. The socket file is removed when the listener is closed, if it is
// still the one this listener made.
class UnixListener {
 public:
  UnixListener(UnixSocket socket, std::string path, uint64_t device, uint64_t inode);
  ~UnixListener() { Close(); }
  UnixListener(const UnixListener&) = delete;
  UnixListener& operator=(const UnixListener&) = delete;

  int Descriptor() const { return socket_.Descriptor(); }
  const std::string& Path() const { return path_; }
  // The next connection waiting, or a closed socket when none waits.
  UnixSocket Accept();
  void Close();

 private:
  UnixSocket socket_;
  std::string path_;
  uint64_t device_, inode_;
};

struct ListenResult {
  std::unique_ptr<UnixListener> listener;  // when listening
  bool held = false;                       // a live program listens at the path
  std::string reason;                      // why not, when neither
};

// Listens at `path`, the socket file in mode 0600. A socket file that nothing accepts on any more
// (its program has gone) is replaced; one that a live program listens on is left alone (held).
// Anything else at the path is not touched.
ListenResult ListenAt(const std::string& path);

struct ConnectResult {
  enum class Outcome {
    kConnected,
    kNobody,  // nothing listens at the path (no socket file, or its program has gone)
    kBusy,    // a listener is there but takes no more connections now
    kFailed,
  };
  Outcome outcome = Outcome::kFailed;
  UnixSocket socket;   // kConnected
  std::string reason;  // kFailed
};

ConnectResult ConnectTo(const std::string& path);

// What is at a socket's path, looked at without following a symbolic link at its end: whoever may
// put a link there could send a connection to another user's socket.
struct SocketFileFacts {
  enum class Kind { kMissing, kSocket, kSymbolicLink, kOther };
  // kOther: a file, a directory or anything else that is no socket, or a path that could not be
  // looked at (`error` says why).
  Kind kind = Kind::kMissing;
  uint32_t owner = 0;
  std::string error;
};

SocketFileFacts LookAtSocketFile(const std::string& path);

}  // namespace platform
