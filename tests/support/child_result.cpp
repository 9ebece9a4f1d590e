/*
 * Runs a call in a forked child and brings its int result back through a pipe, so that a change of
 * user or limits ends with the child.
 */
#include "tests/support/child_result.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test_support {

namespace {

constexpr uid_t kNobody = 65534;

}  // namespace

std::optional<int> ResultInChild(const std::function<bool()>& enter,
                                 const std::function<int()>& call) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child == 0) {
    const int result = enter() ? call() : kNotEntered;
    ::_exit(::write(ends[1], &result, sizeof result) == sizeof result ? 0 : 1);
  }
  ::close(ends[1]);
  std::optional<int> answer;
  pollfd readable{ends[0], POLLIN, 0};
  int result = 0;
  // The parent's write end is closed, so a child that dies early gives end of file at once, not
  // after 10 seconds.
  if (child > 0 && ::poll(&readable, 1, 10000) == 1 &&
      ::read(ends[0], &result, sizeof result) == sizeof result) {
    answer = result;
  }
  ::close(ends[0]);
  if (child > 0) {
    // A hung child must be killed first, or waitpid would block.
    if (!answer) ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }
  return answer;
}

bool AsUnprivilegedUser() {
  if (::geteuid() != 0) return true;
  // Order matters: after setuid the process may no longer change its groups.
  return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

}  // namespace test_support
