/*
 * Forks a program onto a new pseudo-terminal and keeps the master side and the pid for the calls
 * that follow, so Start has to come first. Output is read only inside the wait methods: they go
 * through Collect, which appends to output_, and between waits nothing is drained. Reap stores the
 * exit code once; from then on Signal and the destructor leave the pid alone.
 */
#include "tests/e2e/pty_session.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "tests/e2e/run_program.h"

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Cuts to whole milliseconds, so 0.8 ms left already counts as 0, which the callers take as
// time-out. The floor at 0 matters because poll would wait without limit on a negative value.
int MillisecondsUntil(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

}  // namespace

PtySession::~PtySession() {
  // Once Reap has taken the exit status, the pid may belong to another process and must not be
  // signalled any more.
  if (child_ > 0 && !exit_code_) {
    ::kill(child_, SIGKILL);
    ::waitpid(child_, nullptr, 0);
  }
  if (master_ >= 0) ::close(master_);
}

bool PtySession::Start(const Options& options) {
  error_ = MissingProgram(options.program);
  if (!error_.empty()) return false;
  winsize size{};
  size.ws_col = static_cast<unsigned short>(options.columns);
  size.ws_row = static_cast<unsigned short>(options.rows);
  // Everything the child needs is prepared before the fork: after it only async-signal-safe calls.
  std::vector<std::string> arguments{options.program};
  arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of `arguments`, which must not change from here until
  // execve.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  std::vector<std::string> environment;
  bool term_given = false;
  for (const auto& [name, value] : options.environment) term_given |= name == "TERM";
  for (char** variable = environ; *variable != nullptr; ++variable) {
    std::string_view entry(*variable);
    std::string_view name = entry.substr(0, entry.find('='));
    // An inherited TERM is dropped even when the options give none, to make room for the fixed one
    // below; otherwise the output could depend on the terminal the tests are run from.
    bool replaced = name == "TERM" && !term_given;
    for (const auto& given : options.environment) replaced |= name == given.first;
    if (!replaced) environment.emplace_back(entry);
  }
  if (!term_given) environment.emplace_back("TERM=xterm-256color");
  for (const auto& [name, value] : options.environment) environment.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  int master = -1;
  pid_t child = ::forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) {
    error_ = std::string("forkpty: ") + std::strerror(errno);
    return false;
  }
  if (child == 0) {
    // The parent's Start returns true even when a step in the child fails. The failure shows up
    // only as an exit code: 126 for the directory, 127 for the program.
    if (!options.working_directory.empty() && ::chdir(options.working_directory.c_str()) != 0) {
      ::_exit(126);
    }
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  child_ = child;
  master_ = master;
  return true;
}

termios PtySession::Mode() const {
  termios mode{};
  ::tcgetattr(master_, &mode);
  return mode;
}

void PtySession::Write(std::string_view keys) {
  while (!keys.empty()) {
    ssize_t n = ::write(master_, keys.data(), keys.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    keys.remove_prefix(static_cast<size_t>(n));
  }
}

void PtySession::Resize(int columns, int rows) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  ::ioctl(master_, TIOCSWINSZ, &size);
}

void PtySession::Signal(int number) {
  if (child_ > 0 && !exit_code_) ::kill(child_, number);
}

// True says only that the terminal has not been found closed: a time-out or an interrupted call
// gives it too, without new bytes. Callers look at output_ itself to learn whether something came.
// One call takes at most 4096 bytes.
bool PtySession::Collect(std::chrono::milliseconds wait) {
  pollfd descriptor{master_, POLLIN, 0};
  int ready = ::poll(&descriptor, 1, static_cast<int>(wait.count()));
  if (ready <= 0) return true;
  char buffer[4096];
  ssize_t n = ::read(master_, buffer, sizeof buffer);
  if (n < 0 && errno == EINTR) return true;
  // Linux reports EIO on the master once the last holder of the terminal's other side is gone.
  if (n <= 0) return false;
  output_.append(buffer, static_cast<size_t>(n));
  return true;
}

// Output already collected is searched before anything is read. Each round searches again from
// `from`, since a text can be split between two reads. A text of 10 bytes found at 100 gives 110,
// ready to be the next `from`.
std::optional<size_t> PtySession::WaitForText(std::string_view text,
                                              std::chrono::milliseconds timeout, size_t from) {
  Clock::time_point deadline = Clock::now() + timeout;
  while (true) {
    if (from <= output_.size()) {
      size_t found = output_.find(text, from);
      if (found != std::string::npos) return found + text.size();
    }
    int left = MillisecondsUntil(deadline);
    if (left == 0) return std::nullopt;
    if (!Collect(std::chrono::milliseconds(left))) {
      size_t found = from <= output_.size() ? output_.find(text, from) : std::string::npos;
      if (found != std::string::npos) return found + text.size();
      return std::nullopt;
    }
  }
}

bool PtySession::WaitForOutput(size_t from, std::chrono::milliseconds timeout) {
  Clock::time_point deadline = Clock::now() + timeout;
  while (output_.size() <= from) {
    int left = MillisecondsUntil(deadline);
    if (left == 0 || !Collect(std::chrono::milliseconds(left))) return output_.size() > from;
  }
  return true;
}

bool PtySession::WaitForQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout) {
  Clock::time_point deadline = Clock::now() + timeout;
  while (MillisecondsUntil(deadline) > 0) {
    size_t before = output_.size();
    if (!Collect(quiet)) return true;
    // A read that brought bytes starts a new `quiet` span; a closed terminal counts as quiet as
    // well.
    if (output_.size() == before) return true;
  }
  return false;
}

bool PtySession::Reap(bool block) {
  // An ended child can be waited for only once, so its status is kept for later calls. With
  // WNOHANG, waitpid gives 0 while the program still runs.
  if (exit_code_) return true;
  int status = 0;
  pid_t done = ::waitpid(child_, &status, block ? 0 : WNOHANG);
  if (done != child_) return false;
  if (WIFEXITED(status))
    exit_code_ = WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    exit_code_ = 128 + WTERMSIG(status);
  else
    return false;
  return true;
}

std::optional<int> PtySession::WaitForExit(std::chrono::milliseconds timeout) {
  if (child_ <= 0) return std::nullopt;
  Clock::time_point deadline = Clock::now() + timeout;
  // The terminal is drained meanwhile, so that the program never blocks on a full buffer.
  bool open = true;
  while (!Reap(false)) {
    int left = MillisecondsUntil(deadline);
    if (left == 0) return std::nullopt;
    // Short slices alternate draining with looking for the exit. Once the terminal is closed
    // Collect would return at once, so the poll without descriptors sleeps through the slice
    // instead of letting the loop spin.
    std::chrono::milliseconds slice(std::min(left, 20));
    if (open) {
      open = Collect(slice);
    } else {
      ::poll(nullptr, 0, static_cast<int>(slice.count()));
    }
  }
  // What the terminal still holds after the end.
  for (size_t before = std::string::npos; open && before != output_.size();) {
    before = output_.size();
    open = Collect(std::chrono::milliseconds(0));
  }
  return exit_code_;
}

}  // namespace e2e
