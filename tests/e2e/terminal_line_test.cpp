// tarselapp with its caller on a terminal line (a pseudo-terminal standing in for a serial line:
// DOOR_COM1 names its device) and the sysop's console on a terminal of its own: whatever the door
// changes on either is put back at its end, also when the BBS ends it with SIGTERM.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/e2e/pty_session.h"
#include "tests/e2e/remote_caller.h"
#include "tests/e2e/run_program.h"
#include "tests/e2e/test_door_sys.h"
#include "tests/e2e/test_prompt_file.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/vt_replay.h"

namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

// The caller's side of a terminal line: the master of a pseudo-terminal whose slave the door opens
// by its path.
class CallerTerminal {
 public:
  CallerTerminal() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ::grantpt(master_);
    ::unlockpt(master_);
    slave_path_ = ::ptsname(master_);
    // The slave is held open here too, so that the line stays up between the door's opening and
    // closing of it.
    slave_ = ::open(slave_path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  }
  ~CallerTerminal() {
    ::close(slave_);
    ::close(master_);
  }

  const std::string& SlavePath() const { return slave_path_; }
  termios Mode() const {
    termios mode{};
    ::tcgetattr(master_, &mode);
    return mode;
  }
  void Type(std::string_view keys) { (void)!::write(master_, keys.data(), keys.size()); }

  bool WaitForScreen(std::string_view text, std::chrono::milliseconds timeout = 15s) {
    const auto deadline = SteadyClock::now() + timeout;
    while (screen_.Text().find(text) == std::string::npos) {
      if (!ReadSome(deadline)) return false;
    }
    return true;
  }
  // Everything that comes within `quiet` of the last byte.
  void ReadUntilQuiet(std::chrono::milliseconds quiet) {
    while (ReadSome(SteadyClock::now() + quiet)) {
    }
  }
  const std::string& Received() const { return received_; }
  std::string Screen() const { return screen_.Text(); }

 private:
  bool ReadSome(SteadyClock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
    if (left.count() <= 0) return false;
    pollfd descriptor{master_, POLLIN, 0};
    if (::poll(&descriptor, 1, static_cast<int>(left.count())) <= 0) return false;
    char buffer[65536];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    received_.append(buffer, static_cast<size_t>(n));
    screen_.Feed(std::string_view(buffer, static_cast<size_t>(n)));
    return true;
  }

  int master_ = -1;
  int slave_ = -1;
  std::string slave_path_;
  std::string received_;
  test_support::VtReplay screen_{80, 25, test_support::VtReplay::Encoding::kCp437};
};

bool SameMode(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && cfgetospeed(&a) == cfgetospeed(&b);
}

TEST(TerminalLineTest, SigtermAtTheMenuPutsTheCallersLineAndTheSysopsTerminalBack) {
  test_support::ScratchDirectory directory;
  directory.Write("app.cfg", "Test board\r\nSam Sysop\r\nDOOR.SYS\r\n38400\r\n");
  directory.Write("STRINGS.DAT", TestPromptFile());
  directory.Write("DOOR.SYS", TestDoorSys("GR"));
  CallerTerminal caller;
  const termios line_before = caller.Mode();

  e2e::PtySession sysop;
  e2e::PtySession::Options options;
  options.program = e2e::SuiteProgram("tarselapp");
  options.working_directory = directory.Path();
  options.environment = {{"DOOR_COM1", caller.SlavePath()}};
  ASSERT_TRUE(sysop.Start(options)) << sysop.Error();
  ASSERT_TRUE(caller.WaitForScreen("[key]")) << caller.Screen();
  caller.Type(" ");
  ASSERT_TRUE(caller.WaitForScreen("Choice:")) << caller.Screen();
  ASSERT_TRUE(sysop.WaitForText("Choice", 15s)) << testing::PrintToString(sysop.Output());
  EXPECT_FALSE(SameMode(caller.Mode(), line_before));  // raw while the door has it
  EXPECT_EQ(sysop.Mode().c_lflag & (ICANON | ECHO), 0u);

  ::kill(sysop.Pid(), SIGTERM);
  EXPECT_EQ(sysop.WaitForExit(15s), 0);
  caller.ReadUntilQuiet(200ms);
  EXPECT_TRUE(caller.Received().ends_with("\x1b[0m"));
  EXPECT_TRUE(SameMode(caller.Mode(), line_before));
  EXPECT_EQ(sysop.Mode().c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
}

}  // namespace
