// A program run on a pseudo-terminal, as a person at a terminal would run it: keys go in, the
// terminal output is collected, and the test can wait for a text to appear or for the program to
// end. One session per program run; the program is killed if it is still running at the end.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace e2e {

class PtySession {
 public:
  struct Options {
    std::string program;                 // the path of the program
    std::vector<std::string> arguments;  // parameters 1..n
    std::string working_directory;       // empty: the test's own
    // Variables set (or replaced) for the program; TERM is xterm-256color unless given here.
    std::vector<std::pair<std::string, std::string>> environment;
    int columns = 80;
    int rows = 25;
  };

  PtySession() = default;
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;
  ~PtySession();

  // Starts the program; false (with the reason in Error()) when it could not be started.
  bool Start(const Options& options);
  const std::string& Error() const { return error_; }

  // Types `keys` into the terminal.
  void Write(std::string_view keys);
  // Gives the terminal a new size; the program gets SIGWINCH.
  void Resize(int columns, int rows);
  // Sends the program the signal `number` (SIGKILL, say).
  void Signal(int number);

  // Collects output until `text` appears at or after byte `from` of Output(), or `timeout`
  // passes. Returns the position just behind the text, or nothing on time-out.
  std::optional<size_t> WaitForText(std::string_view text, std::chrono::milliseconds timeout,
                                    size_t from = 0);
  // Collects output until there is more than `from` bytes of it, or `timeout` passes; false on
  // time-out. With `from` = Output().size() taken before a key is typed: the program has answered.
  bool WaitForOutput(size_t from, std::chrono::milliseconds timeout);
  // Collects output until none has come for `quiet`, or `timeout` passes; false on time-out.
  bool WaitForQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout);
  // Everything the program wrote to the terminal so far.
  const std::string& Output() const { return output_; }
  // The terminal's settings as the program has left them (also once it has ended).
  termios Mode() const;
  pid_t Pid() const { return child_; }

  // Waits for the program to end, collecting its output meanwhile. The exit code, 128 + the
  // signal number when a signal ended it, or nothing on time-out (the program keeps running).
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout);

 private:
  // Reads what the terminal has within `wait`; false when the terminal is closed.
  bool Collect(std::chrono::milliseconds wait);
  bool Reap(bool block);

  pid_t child_ = -1;
  int master_ = -1;
  std::optional<int> exit_code_;
  std::string output_;
  std::string error_;
};

}  // namespace e2e
