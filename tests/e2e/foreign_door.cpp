/*
 * Forks a child that plays a fixed greeting to the first program that connects to a Unix socket.
 * The greeting is built before the fork; the child then binds, gives the socket file its owner,
 * changes user if asked, listens and writes one byte to a pipe. The parent waits on that pipe, so
 * it returns once a connection can be made, or with the reason why not. The child's process id is
 * kept until the destructor kills and reaps it.
 */
#include "tests/e2e/foreign_door.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace e2e {

namespace {

constexpr int kWaitMs = 15000;

// Why the child could not listen, by its exit code.
enum ChildFault { kNoSocket = 20, kNoBind, kNoChown, kNoUserChange, kNoListen };

// Low byte first: a picture of 3 + 2000 * 2 = 4003 bytes gets the length A3h 0Fh. Two bytes hold
// lengths up to 65535.
void PutWord(std::string& out, size_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}

// The child: listens, tells `ready`, serves one connection until it ends or the wait is over.
[[noreturn]] void Serve(const std::string& path, uid_t file_owner, uid_t listener, int ready,
                        const std::string& greeting) {
  const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (socket < 0) ::_exit(kNoSocket);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  if (::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::_exit(kNoBind);
  }
  // Done before the user change, because giving a file away takes the privilege that setuid drops.
  // A group of -1 leaves the group as it is.
  if (::chown(path.c_str(), file_owner, static_cast<gid_t>(-1)) != 0) ::_exit(kNoChown);
  // The credentials a connection reports for its listener are those of the listen() call.
  if (listener != ::geteuid() && (::setgid(listener) != 0 || ::setuid(listener) != 0)) {
    ::_exit(kNoUserChange);
  }
  if (::listen(socket, 1) != 0) ::_exit(kNoListen);
  [[maybe_unused]] const ssize_t told = ::write(ready, "L", 1);
  pollfd waiting{socket, POLLIN, 0};
  if (::poll(&waiting, 1, kWaitMs) != 1) ::_exit(0);
  const int connection = ::accept(socket, nullptr, nullptr);
  if (connection < 0) ::_exit(0);
  [[maybe_unused]] const ssize_t sent =
      ::send(connection, greeting.data(), greeting.size(), MSG_NOSIGNAL);
  pollfd open{connection, POLLIN, 0};
  char keys[256];
  // Keys are read and dropped. Each read starts the wait afresh; the caller hanging up makes read
  // return 0.
  while (::poll(&open, 1, kWaitMs) == 1 && ::read(connection, keys, sizeof keys) > 0) {
  }
  ::_exit(0);
}

}  // namespace

std::string ReplayedGreeting() {
  const std::string caller = "replayed caller";
  std::string info = {'\x01', '\x01', '\x3C', '\x00', '\x00', '\x00', '\x00', '\x00'};
  info += caller;
  std::string greeting = "I";
  PutWord(greeting, info.size());
  greeting += info;

  const std::string text = "REPLAYED";
  std::string picture = {'\x01', '\x01', '\x00'};  // the cursor at the top left, shown
  for (size_t cell = 0; cell < 80 * 25; ++cell) {
    picture += cell < text.size() ? text[cell] : ' ';
    picture += '\x07';
  }
  greeting += "P";
  PutWord(greeting, picture.size());
  greeting += picture;
  return greeting;
}

ForeignDoor::~ForeignDoor() {
  // Without a child the id is -1, and kill would take that as every process it may signal.
  if (child_ < 0) return;
  ::kill(child_, SIGKILL);
  ::waitpid(child_, nullptr, 0);
}

std::string ForeignDoor::Start(const std::string& path, uid_t file_owner, uid_t listener) {
  const std::string greeting = ReplayedGreeting();
  int ready[2];
  if (::pipe(ready) != 0) return "no pipe";
  child_ = ::fork();
  if (child_ < 0) return "no fork";
  if (child_ == 0) {
    ::close(ready[0]);
    Serve(path, file_owner, listener, ready[1], greeting);
  }
  ::close(ready[1]);
  pollfd told{ready[0], POLLIN, 0};
  char byte = 0;
  // A child that exits early closes the last write end, so poll wakes at once and read returns 0,
  // without the full wait.
  const bool listening = ::poll(&told, 1, kWaitMs) == 1 && ::read(ready[0], &byte, 1) == 1;
  ::close(ready[0]);
  if (listening) return "";
  ::kill(child_, SIGKILL);  // it may hang where it should have listened
  int status = 0;
  ::waitpid(child_, &status, 0);
  // The child is reaped, so the destructor must not signal an id that may belong to another
  // process by now.
  child_ = -1;
  // A child that had already exited keeps its own exit code despite the SIGKILL; one that still
  // hung shows as ended by a signal.
  if (!WIFEXITED(status)) return "the foreign door did not say that it listens";
  return "the foreign door did not listen (exit status " + std::to_string(WEXITSTATUS(status)) +
         ": 20 socket, 21 bind, 22 chown, 23 user change, 24 listen)";
}

}  // namespace e2e
