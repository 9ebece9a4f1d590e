/*
 * Plays the board's side of one door process on a single thread. Start forks the door with its
 * drop-in descriptors, environment and terminal, and a listening socket must be made before it
 * because its port or path goes into the command line. If the door connects back, AcceptDoor then
 * supplies the caller's line. Output is read only while a call here waits: those calls go through
 * Pump, which feeds the caller's bytes to the screen and the door's errors to the log. Reap
 * records the exit code once, and the other methods go by it to know whether the process still
 * exists.
 */
#include "tests/e2e/bbs_node.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/ttydefaults.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

// The -1 makes a second call harmless, as when the destructor follows CloseCallerLine: the number
// may belong to another file by then.
void Close(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Never negative, since poll() takes a negative timeout as no limit. The rest is rounded down, so
// 0.4 ms left already counts as expired.
int MillisecondsUntil(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

termios ModeOf(BbsNode::TerminalMode mode) {
  termios settings{};
  if (mode == BbsNode::TerminalMode::kRaw) {
    ::cfmakeraw(&settings);
    // cfmakeraw() edits the settings it is given, here all zero, so the receiver has to be enabled
    // separately.
    settings.c_cflag |= CREAD;
    return settings;
  }
  settings.c_iflag = TTYDEF_IFLAG;
  settings.c_oflag = TTYDEF_OFLAG;
  settings.c_lflag = TTYDEF_LFLAG;
  settings.c_cflag = TTYDEF_CFLAG;
  ::cfsetispeed(&settings, TTYDEF_SPEED);
  ::cfsetospeed(&settings, TTYDEF_SPEED);
  const std::pair<int, cc_t> characters[] = {
      {VINTR, CINTR},   {VQUIT, CQUIT}, {VERASE, CERASE}, {VKILL, CKILL}, {VEOF, CEOF},
      {VSTART, CSTART}, {VSTOP, CSTOP}, {VSUSP, CSUSP},   {VMIN, CMIN},   {VTIME, CTIME},
  };
  // Characters not in the table stay 0, which on Linux disables them.
  for (const auto& [index, value] : characters) settings.c_cc[index] = value;
  // A door that keeps these settings misbehaves visibly: Ctrl-D interrupts it, and a non-canonical
  // read waits for 18 bytes or a gap of 2.1 seconds (VTIME counts tenths), so a single key arrives
  // 2.1 seconds late.
  if (mode == BbsNode::TerminalMode::kScrambled) {
    settings.c_cc[VINTR] = CTRL('d');
    settings.c_cc[VEOF] = CTRL('w');
    settings.c_cc[VERASE] = _POSIX_VDISABLE;
    settings.c_cc[VKILL] = 0x7F;
    settings.c_cc[VMIN] = 18;
    settings.c_cc[VTIME] = 21;
  }
  return settings;
}

// Two connected loopback TCP sockets: first the door's end, then the caller's.
bool LoopbackPair(int ends[2]) {
  // Binding to port 0 lets the kernel pick a free port; getsockname() writes it into `address`,
  // which connect() then uses.
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bool made = listener >= 0 &&
              ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
              ::listen(listener, 1) == 0 &&
              ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0;
  ends[0] = made ? ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0) : -1;
  // This can run before accept4() on the same thread because the kernel completes the connection
  // in the listener's backlog.
  made = made && ends[0] >= 0 &&
         ::connect(ends[0], reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ends[1] = made ? ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC) : -1;
  if (listener >= 0) ::close(listener);
  return made && ends[1] >= 0;
}

}  // namespace

BbsNode::~BbsNode() {
  // Once an exit code is recorded the process has been reaped and its number may be reused, so it
  // must not be signalled.
  if (child_ > 0 && !exit_code_) {
    ::kill(child_, SIGKILL);
    ::waitpid(child_, nullptr, 0);
  }
  Close(caller_);
  Close(terminal_);
  Close(log_pipe_);
  Close(listener_);
  Close(leaked_socket_);
  if (!listener_path_.empty()) ::unlink(listener_path_.c_str());
}

// Gives the port the kernel chose, or 0 on failure. A door that connects early waits in the
// backlog until AcceptDoor.
uint16_t BbsNode::ListenTcp() {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  socklen_t length = sizeof address;
  if (listener_ < 0 ||
      ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 1) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return 0;
  }
  return ntohs(address.sin_port);
}

bool BbsNode::ListenUnix(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The strict limit leaves room for the terminating zero: with Linux's 108-byte array the longest
  // path is 107 characters.
  if (path.size() >= sizeof address.sun_path) return false;
  path.copy(address.sun_path, path.size());
  ::unlink(path.c_str());  // a board removes the old socket first
  listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0 ||
      ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 1) != 0) {
    return false;
  }
  listener_path_ = path;
  return true;
}

// False, with error_ set, covers only what fails in the parent. A failure in the child appears
// later as its exit code: 124 for the session or terminal, 125 for the descriptors, 126 for the
// directory, 127 for the program.
bool BbsNode::Start(const Launch& launch) {
  // Everything the child needs is made before the fork: after it only async-signal-safe calls.
  std::vector<std::string> arguments = launch.argv;
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    std::string_view entry(*variable);
    std::string_view name = entry.substr(0, entry.find('='));
    // Variables starting with DOOR_COM in the test runner's environment would otherwise reach the
    // door. Names the launch sets are left out too, so that PATH, say, does not appear twice.
    bool replaced = name.starts_with("DOOR_COM");
    for (const auto& given : launch.environment) replaced |= name == given.first;
    if (!replaced) environment.emplace_back(entry);
  }
  for (const auto& [name, value] : launch.environment) environment.push_back(name + "=" + value);
  // Pointers are taken only after the last push_back: a reallocation would move the strings and
  // leave them dangling.
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  int master = -1, slave = -1;
  const bool on_terminal = launch.standard_io != StandardIo::kNull;
  if (on_terminal) {
    termios mode = ModeOf(launch.terminal_mode);
    winsize size{};
    size.ws_col = static_cast<unsigned short>(launch.columns);
    size.ws_row = static_cast<unsigned short>(launch.rows);
    // For kernel defaults the mode computed above is not used; a null pointer leaves the new
    // terminal as the kernel made it. Zero columns likewise leave the window size unset, whatever
    // the rows.
    const bool kernel_mode = launch.terminal_mode == TerminalMode::kKernelDefaults;
    if (::openpty(&master, &slave, nullptr, kernel_mode ? nullptr : &mode,
                  launch.columns == 0 ? nullptr : &size) != 0) {
      error_ = std::string("openpty: ") + std::strerror(errno);
      return false;
    }
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
  }
  const int null_device = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  int log[2] = {-1, -1};
  if (::pipe2(log, O_CLOEXEC) != 0) {
    error_ = "pipe failed";
    return false;
  }
  // Close-on-exec matters for the caller's end: if the door held a copy of it, closing it here
  // would not end the connection.
  int socket_ends[2] = {-1, -1};  // the door's, the caller's
  if (launch.socket == Socket::kInheritedTcp && !LoopbackPair(socket_ends)) {
    error_ = "no loopback connection";
    return false;
  }
  if (launch.socket == Socket::kInheritedUnix &&
      ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, socket_ends) != 0) {
    error_ = "socketpair failed";
    return false;
  }
  const int io = on_terminal ? slave : null_device;
  const int error_target = launch.error_to_log || !on_terminal ? log[1] : slave;
  // Only a session leader can acquire a controlling terminal, so setsid() comes before TIOCSCTTY.
  // It is through this terminal that closing the master sends the door SIGHUP.
  const bool leads_session = on_terminal;

  child_ = ::fork();
  if (child_ < 0) {
    error_ = std::string("fork: ") + std::strerror(errno);
    return false;
  }
  if (child_ == 0) {
    // A pseudo-terminal becomes the door's controlling terminal, as forkpty() makes it.
    if (leads_session && (::setsid() < 0 || ::ioctl(slave, TIOCSCTTY, 0) != 0)) ::_exit(124);
    if (::dup2(io, 0) < 0 || ::dup2(io, 1) < 0 || ::dup2(error_target, 2) < 0) ::_exit(125);
    if (socket_ends[0] >= 0 && ::dup2(socket_ends[0], launch.socket_descriptor) < 0) ::_exit(125);
    if (!launch.working_directory.empty() && ::chdir(launch.working_directory.c_str()) != 0) {
      ::_exit(126);
    }
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  // The parent's copies of the door's ends must go, or the terminal, log pipe and socket would not
  // report their end when the door exits.
  if (slave >= 0) ::close(slave);
  ::close(null_device);
  ::close(log[1]);
  log_pipe_ = log[0];
  if (socket_ends[0] >= 0) ::close(socket_ends[0]);
  // With the terminal as the caller's line, a socket's far end is merely held open. Otherwise the
  // socket is the line, and caller_ stays -1 for a connect-back door until AcceptDoor.
  if (launch.standard_io == StandardIo::kCallerTerminal) {
    caller_ = master;
    leaked_socket_ = socket_ends[1];
  } else {
    terminal_ = master;
    read_terminal_ = launch.standard_io == StandardIo::kConsoleTerminal;
    caller_ = socket_ends[1];
  }
  return true;
}

bool BbsNode::AcceptDoor(std::chrono::milliseconds limit) {
  const Clock::time_point deadline = Clock::now() + limit;
  // Steps of at most 20 ms let the loop notice a door that exits without connecting, rather than
  // sit out the whole limit.
  while (caller_ < 0 && MillisecondsUntil(deadline) > 0) {
    pollfd descriptor{listener_, POLLIN, 0};
    if (::poll(&descriptor, 1, std::min(MillisecondsUntil(deadline), 20)) > 0) {
      caller_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    }
    Pump(std::chrono::milliseconds(0));  // the door's output must not block it meanwhile
    if (Reap()) break;
  }
  // Only the first connection is served.
  Close(listener_);
  return caller_ >= 0;
}

void BbsNode::Type(std::string_view keys) {
  while (caller_ >= 0 && !keys.empty()) {
    // MSG_NOSIGNAL turns a vanished door into an error instead of a SIGPIPE that would kill the
    // test. A terminal's master is no socket, so it falls back to write(). After other errors the
    // remaining keys are dropped silently.
    ssize_t n = ::send(caller_, keys.data(), keys.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == ENOTSOCK) n = ::write(caller_, keys.data(), keys.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    keys.remove_prefix(static_cast<size_t>(n));
  }
}

// Makes one poll and at most one read per line, so a large backlog needs several calls.
void BbsNode::Pump(std::chrono::milliseconds wait) {
  struct Line {
    int fd;
    bool* ended;
    std::string* bytes;
  };
  Line lines[3];
  pollfd descriptors[3];
  nfds_t count = 0;
  // The console terminal's bytes are read and discarded, so that its buffer cannot fill and block
  // the door.
  for (Line line : {Line{caller_, &caller_ended_, &received_},
                    Line{read_terminal_ ? terminal_ : -1, &terminal_ended_, nullptr},
                    Line{log_pipe_, &log_ended_, &log_}}) {
    // A line at its end polls as ready immediately, which would turn each timed wait into a busy
    // loop.
    if (line.fd < 0 || *line.ended) continue;
    lines[count] = line;
    descriptors[count++] = pollfd{line.fd, POLLIN, 0};
  }
  if (::poll(descriptors, count, static_cast<int>(wait.count())) <= 0) return;
  for (nfds_t i = 0; i < count; ++i) {
    // A hang-up can arrive without POLLIN, so any event leads to a read, which then reports the
    // end.
    if (descriptors[i].revents == 0) continue;
    char buffer[65536];
    const ssize_t n = ::read(descriptors[i].fd, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    // The far end has gone (a terminal's master reports EIO once the last holder of its other
    // side is gone); the board keeps its end until it closes it.
    if (n <= 0) {
      *lines[i].ended = true;
      continue;
    }
    const std::string_view bytes(buffer, static_cast<size_t>(n));
    if (lines[i].bytes != nullptr) lines[i].bytes->append(bytes);
    if (lines[i].bytes == &received_) screen_.Feed(bytes);
  }
}

// Repeats until a pass adds nothing to either buffer; SIZE_MAX guarantees a first pass.
void BbsNode::Drain() {
  for (size_t before = SIZE_MAX; before != received_.size() + log_.size();) {
    before = received_.size() + log_.size();
    Pump(std::chrono::milliseconds(0));
  }
}

bool BbsNode::WaitForScreen(std::string_view text, std::chrono::milliseconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  // Searches the whole current screen, so text left from an earlier page matches at once.
  while (screen_.Text().find(text) == std::string::npos) {
    if (Reap()) {
      // The door may have written its last page just before exiting, so what is still buffered is
      // read before deciding.
      Drain();
      return screen_.Text().find(text) != std::string::npos;
    }
    if (MillisecondsUntil(deadline) == 0) return false;
    Pump(std::chrono::milliseconds(std::min(MillisecondsUntil(deadline), 20)));
  }
  return true;
}

void BbsNode::CloseCallerLine() {
  Close(caller_);
  caller_ended_ = true;
}

void BbsNode::Signal(int number) {
  if (child_ > 0 && !exit_code_) ::kill(child_, number);
}

bool BbsNode::Reap() {
  // waitpid() yields a child's status only once, hence the stored result.
  if (exit_code_) return true;
  if (child_ <= 0) return false;
  int status = 0;
  if (::waitpid(child_, &status, WNOHANG) != child_) return false;
  // Death by a signal is reported as a shell does: SIGKILL, number 9, gives 137.
  exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return true;
}

// Keeps reading while it waits, since a door blocked on a full pipe or terminal could not exit. On
// timeout it returns no value and leaves the process running.
std::optional<int> BbsNode::WaitForExit(std::chrono::milliseconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  while (!Reap()) {
    if (MillisecondsUntil(deadline) == 0) return std::nullopt;
    Pump(std::chrono::milliseconds(std::min(MillisecondsUntil(deadline), 20)));
  }
  Drain();  // what the lines still hold after the end
  return exit_code_;
}

}  // namespace e2e
