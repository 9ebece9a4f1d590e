/*
 * Starts a program with its three standard streams on pipes, feeds it input and collects what it
 * writes until both output pipes close or the time runs out. RunToEnd builds the arguments and
 * environment first, forks, and then moves all the data in a single poll loop, so the order of
 * closing pipe ends decides when each side sees the end of a stream. The exit status is collected
 * last. The lookup functions give callers a path to put in a request, and RunToEnd checks that
 * path itself before it creates a pipe.
 */
#include "tests/e2e/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Owns both ends of a pipe. An end that is closed becomes -1, so closing it again does nothing,
// and the poll loop can use the value to tell which streams are still open.
struct Pipe {
  int read_end = -1;
  int write_end = -1;

  bool Open() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    read_end = ends[0];
    write_end = ends[1];
    return true;
  }
  void CloseRead() { CloseEnd(read_end); }
  void CloseWrite() { CloseEnd(write_end); }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }

 private:
  static void CloseEnd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

// Inherited variables whose name the request also gives are left out before the request's own are
// appended. With TERM=xterm inherited and TERM=dumb requested, the program gets just TERM=dumb.
std::vector<std::string> EnvironmentFor(const ProgramRequest& request) {
  std::vector<std::string> environment;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    std::string_view entry(*variable);
    std::string_view name = entry.substr(0, entry.find('='));
    bool replaced = std::any_of(request.environment.begin(), request.environment.end(),
                                [name](const auto& given) { return given.first == name; });
    if (!replaced) environment.emplace_back(entry);
  }
  for (const auto& [name, value] : request.environment) environment.push_back(name + "=" + value);
  return environment;
}

// The pointers lead into the strings of `texts`, which must stay alive and unchanged until execve.
// The null at the end is the terminator execve needs.
std::vector<char*> PointersTo(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// A program ended by SIGKILL (9) gives 137, as a shell reports it.
int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

ProgramResult RunToEnd(const ProgramRequest& request) {
  // A program that ends before it has read all its input must not take the test down with it.
  static const bool kPipeSignalIgnored = ::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
  (void)kPipeSignalIgnored;
  ProgramResult result;
  result.failure = MissingProgram(request.program);
  if (!result.failure.empty()) return result;
  // Everything the child needs is made before the fork: after it only async-signal-safe calls.
  std::vector<std::string> arguments{request.program};
  arguments.insert(arguments.end(), request.arguments.begin(), request.arguments.end());
  std::vector<char*> argv = PointersTo(arguments);
  std::vector<std::string> environment = EnvironmentFor(request);
  std::vector<char*> envp = PointersTo(environment);

  // Close-on-exec drops the original descriptors at execve, while the dup2 copies stay open.
  // Otherwise the program would hold the writing end of its own input and never see that input
  // end.
  Pipe input, output, error;
  if (!input.Open() || !output.Open() || !error.Open()) {
    result.failure = std::string("pipe: ") + std::strerror(errno);
    return result;
  }
  pid_t child = ::fork();
  if (child < 0) {
    result.failure = std::string("fork: ") + std::strerror(errno);
    return result;
  }
  // The child leaves only through execve or _exit, so the test's destructors and exit handlers
  // don't run twice. A failed setup step shows as exit code 125, 126 or 127, not in `failure`.
  if (child == 0) {
    ::signal(SIGPIPE, SIG_DFL);  // an ignored signal would stay ignored in the program
    int error_target = request.merge_error_into_output ? output.write_end : error.write_end;
    if (::dup2(input.read_end, STDIN_FILENO) < 0 || ::dup2(output.write_end, STDOUT_FILENO) < 0 ||
        ::dup2(error_target, STDERR_FILENO) < 0) {
      ::_exit(125);
    }
    if (!request.working_directory.empty() && ::chdir(request.working_directory.c_str()) != 0) {
      ::_exit(126);
    }
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  // While the parent held a writing end of an output pipe, reading that pipe would never report
  // its end.
  input.CloseRead();
  output.CloseWrite();
  error.CloseWrite();
  ::fcntl(input.write_end, F_SETFL, O_NONBLOCK);

  // Feed the input and drain both outputs together, so that neither side blocks on a full pipe.
  std::string_view pending = request.input;
  if (pending.empty()) input.CloseWrite();
  Clock::time_point deadline = Clock::now() + request.timeout;
  // The end of both outputs stops the loop, not the end of the program: a descendant that keeps
  // one open holds the loop until the deadline.
  while (output.read_end >= 0 || error.read_end >= 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      result.timed_out = true;
      ::kill(child, SIGKILL);
      break;
    }
    pollfd descriptors[3];
    nfds_t count = 0;
    for (int fd : {output.read_end, error.read_end}) {
      if (fd >= 0) descriptors[count++] = pollfd{fd, POLLIN, 0};
    }
    if (input.write_end >= 0) descriptors[count++] = pollfd{input.write_end, POLLOUT, 0};
    // After EINTR every revents is still 0, so the pass below does nothing and the time left is
    // worked out afresh.
    if (::poll(descriptors, count, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
    for (nfds_t i = 0; i < count; ++i) {
      const pollfd& descriptor = descriptors[i];
      if (descriptor.revents == 0) continue;
      if (descriptor.fd == input.write_end) {
        // The pipe may take only part of the input; the rest stays in `pending` for the next
        // round.
        ssize_t n = ::write(input.write_end, pending.data(), pending.size());
        if (n > 0) pending.remove_prefix(static_cast<size_t>(n));
        // A program that stops reading early closes its end: the rest is not wanted.
        if (pending.empty() || (n < 0 && errno == EPIPE)) input.CloseWrite();
        continue;
      }
      char buffer[65536];
      ssize_t n = ::read(descriptor.fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      bool is_output = descriptor.fd == output.read_end;
      if (n <= 0) {
        is_output ? output.CloseRead() : error.CloseRead();
        continue;
      }
      (is_output ? result.output : result.error).append(buffer, static_cast<size_t>(n));
    }
  }
  // A program that has closed its outputs may still be reading; without this close, it and waitpid
  // could wait for each other forever.
  input.CloseWrite();
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  result.exit_code = ExitCodeOf(status);
  return result;
}

std::string SuiteProgram(const std::string& name) {
  struct Program {
    const char* name;
    const char* path;
  };
  static constexpr Program kPrograms[] = {
      {"kromat", SUITE_PROGRAM_KROMAT},
      {"plovaedit", SUITE_PROGRAM_PLOVAEDIT},
      {"tarselapp", SUITE_PROGRAM_TARSELAPP},
      {"stringsdat", SUITE_PROGRAM_STRINGSDAT},
      {"example_door", SUITE_PROGRAM_EXAMPLE_DOOR},
  };
  for (const Program& program : kPrograms) {
    if (name == program.name) return program.path;
  }
  throw std::invalid_argument("no program " + name + " in the suite");
}

std::string MissingProgram(const std::string& path) {
  if (::access(path.c_str(), X_OK) == 0) return "";
  return "no program at " + path + ": is it built?";
}

// The first match in PATH order wins and empty entries are skipped: "/usr/bin::/bin" tries
// /usr/bin, then /bin.
std::string ProgramOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream directories(path != nullptr ? path : "");
  for (std::string directory; std::getline(directories, directory, ':');) {
    if (directory.empty()) continue;
    const std::string candidate = directory + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

}  // namespace e2e
