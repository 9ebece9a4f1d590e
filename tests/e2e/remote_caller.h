// tarselapp run as a BBS runs it for a caller on a socket: the caller's connection handed over as
// descriptor 3 (DOOR_COM1=fd:3, or that with suffixes), the sysop's console a pipe that never
// brings a key and standard output a file in the door's directory, or a terminal. What the caller
// receives is replayed into a screen as the caller's terminal (PC character set, or UTF-8) would
// show it; what the sysop's terminal receives, when the test reads it, into a screen of its own.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "tests/support/vt_replay.h"

namespace e2e {

// The keys of a whole form with an e-mail address, from the first question to the hub.
std::string FormKeys(const std::string& real_name);

class RemoteCaller {
 public:
  // `caller_terminal`: the character set the caller's terminal shows what it receives in.
  explicit RemoteCaller(
      test_support::VtReplay::Encoding caller_terminal = test_support::VtReplay::Encoding::kCp437)
      : screen_(80, 25, caller_terminal) {}
  RemoteCaller(const RemoteCaller&) = delete;
  RemoteCaller& operator=(const RemoteCaller&) = delete;
  // A door still running is killed.
  ~RemoteCaller();

  // Where the sysop's console is: a pipe that never brings a key with standard output a file, a
  // terminal (a pseudo-terminal of 80x25) that nobody reads, as a BBS console nobody drains, or
  // one that the test reads with WaitForSysopScreen.
  enum class SysopConsole { kPipeAndFile, kUnreadTerminal, kTerminal };

  // Starts the program with DOOR_COM1 set to `line` (the caller's descriptor is 3); false (with
  // the reason in Error()) when it cannot start.
  bool Start(const std::string& program, const std::string& directory,
             SysopConsole console = SysopConsole::kPipeAndFile, const std::string& line = "fd:3");
  const std::string& Error() const { return error_; }
  pid_t Pid() const { return child_; }

  // Reads what the door sends until the caller's screen shows `text`; false on time-out.
  bool WaitForScreen(std::string_view text,
                     std::chrono::milliseconds timeout = std::chrono::seconds(15));
  // Reads until the bytes received after the first `since` contain `text`; false on time-out. For
  // a caller without ANSI, whose screen is never cleared.
  bool WaitForReceived(std::string_view text, size_t since,
                       std::chrono::milliseconds timeout = std::chrono::seconds(15));

  void Type(std::string_view keys);
  // The caller hangs up: the connection is closed from this side.
  void HangUp();
  // The caller's program stops taking what arrives (it has shut its receiving side down).
  void StopReading();

  // Reads on until the door's end of the connection is gone, then waits for the program's end:
  // its exit code, or nothing on time-out or when a signal ended it.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(15));

  // Every byte the caller received.
  const std::string& Received() const { return received_; }
  std::string Screen() const { return screen_.Text(); }
  const test_support::VtReplay& CallerScreen() const { return screen_; }

  // With SysopConsole::kTerminal: reads what the door draws on the sysop's terminal until its
  // screen shows `text` and nothing more has come for a moment; false on time-out.
  bool WaitForSysopScreen(std::string_view text,
                          std::chrono::milliseconds timeout = std::chrono::seconds(15));
  const test_support::VtReplay& SysopScreen() const { return sysop_screen_; }

 private:
  // One read of what has come; false at the end of the connection or at the deadline.
  bool ReadSome(std::chrono::steady_clock::time_point deadline);
  // The same on the sysop's terminal.
  bool ReadSysopSome(std::chrono::steady_clock::time_point deadline);

  pid_t child_ = -1;
  int caller_ = -1;
  int sysop_keys_ = -1;  // the pipe's writing end, or the terminal's master
  std::string error_;
  std::string received_;
  test_support::VtReplay screen_;
  test_support::VtReplay sysop_screen_{80, 25, test_support::VtReplay::Encoding::kUtf8};
};

}  // namespace e2e
