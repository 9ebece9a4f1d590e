/*
 * Forks a door program with one end of a socket pair as the caller's line and a pipe or
 * pseudo-terminal as the sysop's console, then plays the caller from the other end. What arrives
 * on the socket goes through ReadSome into both received_ and screen_; the sysop's terminal is
 * read only by WaitForSysopScreen, so waits on the caller's side leave it undrained. Start comes
 * before the other calls, and child_ stays positive until WaitForExit has collected the program.
 */
#include "tests/e2e/remote_caller.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace e2e {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Has to agree with the number in the "fd:3" that Start passes by default.
constexpr int kCallerDescriptor = 3;

void Close(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// One read of what `fd` has by `deadline`; nothing at the deadline or at the end.
std::optional<std::string> ReadWithin(int fd, SteadyClock::time_point deadline) {
  // After HangUp the descriptor is -1; poll would ignore it and sleep until the deadline, so the
  // read ends here at once.
  if (fd < 0) return std::nullopt;
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
  if (left.count() <= 0) return std::nullopt;
  pollfd descriptor{fd, POLLIN, 0};
  if (::poll(&descriptor, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
  char buffer[65536];
  const ssize_t n = ::read(fd, buffer, sizeof buffer);
  if (n <= 0) return std::nullopt;
  return std::string(buffer, static_cast<size_t>(n));
}

}  // namespace

// Each answer ends with \r, and a lone \r answers a question with nothing typed. The order is that
// of the form's questions: one added or removed there shifts the answers behind it.
std::string FormKeys(const std::string& real_name) {
  return real_name + "\r" + "jd\r" + "y\r" + "jane@example.org\r" + "1 Main Street\r" +
         "01/02/70\r" + "Norway\r" + "Oslo\r" + "NO\r" + "Night Owl\r" + "555-0100\r" +
         "OwlBoard\r" + "\r" + "24h\r" + "555-0101\r" + "Tern Mailer\r" + "33600\r" + "V34,V42B\r" +
         "OwlNet\r" + "\r" + "LanNet\r" + "Y\r";
}

RemoteCaller::~RemoteCaller() {
  if (child_ > 0) {
    ::kill(child_, SIGKILL);
    ::waitpid(child_, nullptr, 0);
  }
  Close(caller_);
  Close(sysop_keys_);
}

bool RemoteCaller::Start(const std::string& program, const std::string& directory,
                         SysopConsole console, const std::string& line) {
  int ends[2], keys[2];
  // Close-on-exec keeps the test's own ends out of the door. With a copy of the caller's end open
  // in the door, HangUp would not bring it an end of file.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0 ||
      ::pipe2(keys, O_CLOEXEC) != 0) {
    error_ = "socketpair or pipe failed";
    return false;
  }
  caller_ = ends[0];
  sysop_keys_ = keys[1];
  int terminal = -1;
  if (console != SysopConsole::kPipeAndFile) {
    ::close(keys[0]);
    ::close(keys[1]);
    sysop_keys_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    const winsize size{.ws_row = 25, .ws_col = 80, .ws_xpixel = 0, .ws_ypixel = 0};
    // The terminal side can be opened only after unlockpt, and its size is set before the fork so
    // that the door finds 80x25 from its start.
    if (sysop_keys_ < 0 || ::grantpt(sysop_keys_) != 0 || ::unlockpt(sysop_keys_) != 0 ||
        (terminal = ::open(::ptsname(sysop_keys_), O_RDWR | O_NOCTTY | O_CLOEXEC)) < 0 ||
        ::ioctl(terminal, TIOCSWINSZ, &size) != 0) {
      error_ = "pseudo-terminal failed";
      return false;
    }
    keys[0] = terminal;
  }
  const std::string log = directory + "/door-output.txt";
  std::vector<std::string> environment = {"DOOR_COM1=" + line};
  for (char** variable = environ; *variable != nullptr; ++variable) {
    // Inherited settings of this family are left out, so that only the line given to Start
    // describes the connection.
    if (std::string_view(*variable).starts_with("DOOR_COM")) continue;
    environment.emplace_back(*variable);
  }
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string program_path = program;
  char* argv[] = {program_path.data(), nullptr};

  child_ = ::fork();
  if (child_ < 0) {
    error_ = "fork failed";
    return false;
  }
  if (child_ == 0) {
    // dup2 leaves the copies open across exec.
    const int output =
        terminal >= 0 ? terminal : ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The log is opened before chdir, so a relative `directory` is still resolved from the test's
    // own. A failed step ends the child with 125, a failed execve with 127; Start returns true in
    // both cases.
    if (output < 0 || ::dup2(keys[0], 0) < 0 || ::dup2(output, 1) < 0 || ::dup2(output, 2) < 0 ||
        ::dup2(ends[1], kCallerDescriptor) < 0 || ::chdir(directory.c_str()) != 0) {
      ::_exit(125);
    }
    ::execve(argv[0], argv, envp.data());
    ::_exit(127);
  }
  ::close(ends[1]);
  ::close(keys[0]);
  // With the parent's copies of the door's ends closed, the door's exit brings an end of file on
  // caller_, which WaitForExit reads up to.
  return true;
}

bool RemoteCaller::WaitForScreen(std::string_view text, std::chrono::milliseconds timeout) {
  const auto deadline = SteadyClock::now() + timeout;
  while (screen_.Text().find(text) == std::string::npos) {
    if (!ReadSome(deadline)) return false;
  }
  return true;
}

// Once the text is there, reading goes on until 200 ms pass without output or the deadline comes;
// either way the result is true.
bool RemoteCaller::WaitForSysopScreen(std::string_view text, std::chrono::milliseconds timeout) {
  const auto deadline = SteadyClock::now() + timeout;
  while (sysop_screen_.Text().find(text) == std::string::npos) {
    if (!ReadSysopSome(deadline)) return false;
  }
  // The rest of the picture follows the text within a moment.
  while (ReadSysopSome(std::min(deadline, SteadyClock::now() + std::chrono::milliseconds(200)))) {
  }
  return true;
}

bool RemoteCaller::WaitForReceived(std::string_view text, size_t since,
                                   std::chrono::milliseconds timeout) {
  const auto deadline = SteadyClock::now() + timeout;
  while (received_.find(text, since) == std::string::npos) {
    if (!ReadSome(deadline)) return false;
  }
  return true;
}

void RemoteCaller::Type(std::string_view keys) {
  while (!keys.empty()) {
    // MSG_NOSIGNAL turns a connection the door has closed into an error return; SIGPIPE would end
    // the whole test program.
    ssize_t n = ::send(caller_, keys.data(), keys.size(), MSG_NOSIGNAL);
    if (n <= 0) return;
    keys.remove_prefix(static_cast<size_t>(n));
  }
}

void RemoteCaller::HangUp() {
  Close(caller_);
}

void RemoteCaller::StopReading() {
  ::shutdown(caller_, SHUT_RD);
}

std::optional<int> RemoteCaller::WaitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = SteadyClock::now() + timeout;
  while (caller_ >= 0 && ReadSome(deadline)) {
  }
  while (SteadyClock::now() < deadline) {
    int status = 0;
    const pid_t done = ::waitpid(child_, &status, WNOHANG);
    if (done == child_) {
      // Forgetting the pid keeps the destructor from killing a process that has since been given
      // the same number.
      child_ = -1;
      return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
    }
    ::poll(nullptr, 0, 10);
  }
  return std::nullopt;
}

bool RemoteCaller::ReadSome(SteadyClock::time_point deadline) {
  const std::optional<std::string> bytes = ReadWithin(caller_, deadline);
  if (!bytes) return false;
  received_ += *bytes;
  screen_.Feed(*bytes);
  return true;
}

bool RemoteCaller::ReadSysopSome(SteadyClock::time_point deadline) {
  const std::optional<std::string> bytes = ReadWithin(sysop_keys_, deadline);
  if (!bytes) return false;
  sysop_screen_.Feed(*bytes);
  return true;
}

}  // namespace e2e
