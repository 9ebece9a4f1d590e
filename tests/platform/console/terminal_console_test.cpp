// The console on a real (pseudo-)terminal: a probe program is run on it, typed at, signalled, and
// the terminal's mode and the bytes it received are checked.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <string_view>

#include "tests/support/vt_replay.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr milliseconds kPatience{10'000};

struct ProbeEnd {
  bool exited = false;
  int exit_code = -1;
  int signal = 0;
};

class Probe {
 public:
  // With `keys_from_pipe` the probe's standard input is a pipe that KeyPipe() writes to; its
  // output still goes to the terminal.
  Probe(const char* mode, int columns, int rows, bool keys_from_pipe = false) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    int pipe_ends[2] = {-1, -1};
    if (keys_from_pipe && ::pipe(pipe_ends) != 0) return;
    child_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (child_ == 0) {
      if (keys_from_pipe) {
        ::dup2(pipe_ends[0], STDIN_FILENO);
        ::close(pipe_ends[0]);
        ::close(pipe_ends[1]);
      }
      ::execl(CONSOLE_PROBE, CONSOLE_PROBE, mode, static_cast<char*>(nullptr));
      ::_exit(127);
    }
    if (keys_from_pipe) {
      ::close(pipe_ends[0]);
      key_pipe_ = pipe_ends[1];
    }
  }
  ~Probe() {
    if (child_ > 0 && !end_) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
    CloseKeyPipe();
  }

  void CloseKeyPipe() {
    if (key_pipe_ >= 0) ::close(key_pipe_);
    key_pipe_ = -1;
  }

  bool Started() const { return child_ > 0 && master_ >= 0; }
  const std::string& Output() const { return output_; }
  int Master() const { return master_; }
  pid_t Pid() const { return child_; }

  void Type(std::string_view keys) {
    ASSERT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  // Collects output until `text` is found at or after `from`.
  bool WaitFor(std::string_view text, size_t from = 0) {
    auto give_up = steady_clock::now() + kPatience;
    while (output_.find(text, from) == std::string::npos) {
      if (steady_clock::now() > give_up || !Collect(50))
        return output_.find(text, from) != std::string::npos;
    }
    return true;
  }

  ProbeEnd WaitForEnd() {
    auto give_up = steady_clock::now() + kPatience;
    int status = 0;
    while (!end_ && steady_clock::now() < give_up) {
      Collect(20);
      if (::waitpid(child_, &status, WNOHANG) == child_) end_ = true;
    }
    // What the terminal still holds; a program that never ends must not keep the test here.
    const auto drain_until = steady_clock::now() + milliseconds(500);
    while (steady_clock::now() < drain_until && Collect(20)) {
    }
    ProbeEnd result;
    if (!end_) return result;
    result.exited = WIFEXITED(status);
    if (result.exited) result.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
  }

  termios Mode() const {
    termios mode{};
    ::tcgetattr(master_, &mode);
    return mode;
  }

 private:
  // Reads what the terminal has within `wait_ms`; false when nothing more can come.
  bool Collect(int wait_ms) {
    pollfd readable{master_, POLLIN, 0};
    if (::poll(&readable, 1, wait_ms) <= 0) return !end_;
    char buffer[4096];
    ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    output_.append(buffer, static_cast<size_t>(n));
    return true;
  }

  pid_t child_ = -1;
  int master_ = -1;
  int key_pipe_ = -1;
  bool end_ = false;
  std::string output_;
};

// The mode a terminal starts in before any program changed it.
termios FreshMode() {
  int master, slave;
  termios mode{};
  if (::openpty(&master, &slave, nullptr, nullptr, nullptr) == 0) {
    ::tcgetattr(slave, &mode);
    ::close(slave);
    ::close(master);
  }
  return mode;
}

void ExpectRaw(const termios& mode) {
  EXPECT_EQ(mode.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(mode.c_iflag & (ICRNL | IXON), 0u);
}

void ExpectRestored(const termios& mode) {
  termios fresh = FreshMode();
  EXPECT_EQ(mode.c_lflag, fresh.c_lflag);
  EXPECT_EQ(mode.c_iflag, fresh.c_iflag);
  EXPECT_EQ(mode.c_oflag, fresh.c_oflag);
  EXPECT_NE(mode.c_lflag & ICANON, 0u);
}

// What reaches the terminal is escape sequences, CR, LF, BEL and UTF-8 text without control
// characters: no byte of a cell gets there raw.
void ExpectOnlySafeBytes(std::string_view out) {
  size_t i = 0;
  while (i < out.size()) {
    auto byte = static_cast<unsigned char>(out[i]);
    if (byte == 0x1B) {
      ASSERT_LT(i + 1, out.size()) << "a lone ESC at the end";
      if (out[i + 1] == '[') {
        size_t j = i + 2;
        while (j < out.size() && static_cast<unsigned char>(out[j]) >= 0x20 &&
               static_cast<unsigned char>(out[j]) <= 0x3F) {
          ++j;
        }
        ASSERT_LT(j, out.size()) << "an unfinished sequence at " << i;
        ASSERT_GE(static_cast<unsigned char>(out[j]), 0x40) << "a broken sequence at " << i;
        ASSERT_LE(static_cast<unsigned char>(out[j]), 0x7E) << "a broken sequence at " << i;
        i = j + 1;
      } else {
        i += 2;
      }
      continue;
    }
    if (byte < 0x20 || byte == 0x7F) {
      ASSERT_TRUE(byte == '\r' || byte == '\n' || byte == '\a')
          << "control byte " << int{byte} << " at " << i;
      ++i;
      continue;
    }
    if (byte < 0x80) {
      ++i;
      continue;
    }
    // A UTF-8 character; its code point must not be a C1 control.
    int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 0;
    ASSERT_NE(length, 0) << "not UTF-8 at " << i;
    ASSERT_LE(i + length, out.size());
    char32_t code_point = byte & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      auto next = static_cast<unsigned char>(out[i + k]);
      ASSERT_EQ(next & 0xC0, 0x80) << "not UTF-8 at " << i;
      code_point = (code_point << 6) | (next & 0x3F);
    }
    ASSERT_FALSE(code_point >= 0x80 && code_point <= 0x9F) << "C1 control at " << i;
    i += length;
  }
}

// How the console leaves the terminal: plain colours, the cursor shown, the shell's screen back.
constexpr std::string_view kLeaveBytes = "\x1b[0m\x1b[?25h\x1b[?1049l";

// The program drew on the alternate screen from its first byte on and left it as the last thing
// but what it wrote on the shell's screen once it had given it back (beginning with `after`): the
// shell's screen, empty on this fresh terminal, is back, and `last_picture` was on the program's
// screen at its end.
void ExpectScreenGivenBack(const std::string& out, std::string_view last_picture,
                           std::string_view after = "") {
  EXPECT_TRUE(out.starts_with("\x1b[?1049h")) << out.substr(0, 40);
  const size_t leave = out.rfind(kLeaveBytes);
  ASSERT_NE(leave, std::string::npos) << out;
  const std::string rest = out.substr(leave + kLeaveBytes.size());
  EXPECT_TRUE(after.empty() ? rest.empty() : rest.starts_with(after)) << rest;
  EXPECT_EQ(out.find("\x1b[?1049h", 1), std::string::npos) << "entered once";
  test_support::VtReplay terminal;
  terminal.Feed(out);
  EXPECT_FALSE(terminal.OnAlternateScreen());
  EXPECT_NE(terminal.AlternateText().find(last_picture), std::string::npos)
      << terminal.AlternateText();
  EXPECT_EQ(terminal.Text().find_first_not_of('\n'), after.empty() ? std::string::npos : 0u)
      << terminal.Text();
}

// The program's own end, and an end through exit() without the exit chain.
TEST(TerminalConsoleTest, RawWhileRunningRestoredAfterANormalEnd) {
  struct Case {
    const char* mode;
    const char* key;
    int exit_code;
  };
  for (const Case& c : {Case{"console", "\x1b[A", 0x48},  // Up, decoded from its sequence
                        Case{"exit", "x", 7}}) {
    SCOPED_TRACE(c.mode);
    Probe probe(c.mode, 80, 25);
    ASSERT_TRUE(probe.Started());
    ASSERT_TRUE(probe.WaitFor("ready")) << probe.Output();
    ExpectRaw(probe.Mode());
    probe.Type(c.key);
    ProbeEnd end = probe.WaitForEnd();
    ASSERT_TRUE(end.exited);
    EXPECT_EQ(end.exit_code, c.exit_code);
    ExpectRestored(probe.Mode());
    ExpectOnlySafeBytes(probe.Output());
    ExpectScreenGivenBack(probe.Output(), "ready");
  }
}

TEST(TerminalConsoleTest, RestoredWhenASignalEndsTheProgram) {
  for (int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    Probe probe("console", 80, 25);
    ASSERT_TRUE(probe.Started());
    ASSERT_TRUE(probe.WaitFor("ready")) << probe.Output();
    ExpectRaw(probe.Mode());
    ::kill(probe.Pid(), signal);
    ProbeEnd end = probe.WaitForEnd();
    EXPECT_FALSE(end.exited);
    EXPECT_EQ(end.signal, signal);
    ExpectRestored(probe.Mode());
    ExpectOnlySafeBytes(probe.Output());
    ExpectScreenGivenBack(probe.Output(), "ready");
  }
}

TEST(TerminalConsoleTest, CtrlBreakAndRunTimeErrorEndTheProgramAndRestore) {
  struct Case {
    const char* key;
    int exit_code;
    const char* shown;
  };
  // "^C" is the program's last picture; the report comes on the shell's screen.
  for (const Case& c : {Case{"\x03", 255, "^C"}, Case{"e", 5, "Runtime error 005 at "}}) {
    SCOPED_TRACE(c.exit_code);
    Probe probe("console", 80, 25);
    ASSERT_TRUE(probe.Started());
    ASSERT_TRUE(probe.WaitFor("ready")) << probe.Output();
    size_t after_ready = probe.Output().size();
    probe.Type(c.key);
    ProbeEnd end = probe.WaitForEnd();
    ASSERT_TRUE(end.exited);
    EXPECT_EQ(end.exit_code, c.exit_code);
    EXPECT_NE(probe.Output().find(c.shown, after_ready), std::string::npos) << probe.Output();
    ExpectRestored(probe.Mode());
    if (c.exit_code == 255) {
      ExpectScreenGivenBack(probe.Output(), "ready^C");
    } else {
      ExpectScreenGivenBack(probe.Output(), "ready", "Runtime error 005 at ");
    }
  }
}

TEST(TerminalConsoleTest, KeysFromAPipe) {
  // SIGINT is Ctrl-Break when the keys do not come from the terminal. The end of the keys ends the
  // waiting program, without a "^C" since nobody pressed anything.
  struct Case {
    const char* name;
    bool interrupt;
    int exit_code;
    bool shows_break;
  };
  for (const Case& c :
       {Case{"SIGINT", true, 255, true}, Case{"end of the keys", false, 255, false}}) {
    SCOPED_TRACE(c.name);
    Probe probe("console", 80, 25, true);
    ASSERT_TRUE(probe.Started());
    ASSERT_TRUE(probe.WaitFor("ready")) << probe.Output();
    size_t after_ready = probe.Output().size();
    if (c.interrupt) {
      ::kill(probe.Pid(), SIGINT);
    } else {
      probe.CloseKeyPipe();
    }
    ProbeEnd end = probe.WaitForEnd();
    ASSERT_TRUE(end.exited);
    EXPECT_EQ(end.exit_code, c.exit_code);
    EXPECT_EQ(probe.Output().find("^C", after_ready) != std::string::npos, c.shows_break);
    ExpectRestored(probe.Mode());
  }
}

void Resize(const Probe& probe, int columns, int rows) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  ASSERT_EQ(::ioctl(probe.Master(), TIOCSWINSZ, &size), 0);
}

TEST(TerminalConsoleTest, ASmallTerminalGetsAMessageUntilItGrows) {
  Probe probe("console", 60, 20);
  ASSERT_TRUE(probe.Started());
  ASSERT_TRUE(probe.WaitFor("60x20.")) << probe.Output();
  {
    // Broken at blanks to fit the 60 columns.
    test_support::VtReplay terminal(60, 20);
    terminal.Feed(probe.Output());
    EXPECT_TRUE(
        terminal.Text().starts_with("This program needs a terminal of at least 80x25; this one is\n"
                                    "60x20.\n"
                                    "Resize it to at least 80 columns and 25 rows to go on. Keys\n"
                                    "typed until then are ignored.\n"))
        << terminal.Text();
  }
  EXPECT_EQ(probe.Output().find("ready"), std::string::npos);
  size_t after_message = probe.Output().size();
  Resize(probe, 100, 30);
  ASSERT_TRUE(probe.WaitFor("ready", after_message)) << probe.Output();
  // Shrunk again while the program waits for a key: the message, with the new size.
  Resize(probe, 70, 30);
  ASSERT_TRUE(probe.WaitFor("this one is 70x30.", after_message)) << probe.Output();
  size_t shrunk = probe.Output().size();
  Resize(probe, 80, 25);
  ASSERT_TRUE(probe.WaitFor("ready", shrunk)) << probe.Output();
  probe.Type("x");
  ProbeEnd end = probe.WaitForEnd();
  EXPECT_EQ(end.exit_code, 'x');
  ExpectOnlySafeBytes(probe.Output());
}

TEST(TerminalConsoleTest, AResizeDoesNotWakeTheWaitsOfAConsoleThatDrawsNothing) {
  Probe probe("quiet", 80, 25);
  ASSERT_TRUE(probe.Started());
  ASSERT_TRUE(probe.WaitFor("ready")) << probe.Output();
  ::kill(probe.Pid(), SIGWINCH);
  probe.Type("g");
  ASSERT_TRUE(probe.WaitFor("wakes ")) << probe.Output();
  ProbeEnd end = probe.WaitForEnd();
  ASSERT_TRUE(end.exited);
  const size_t at = probe.Output().find("wakes ");
  const int wakes = std::stoi(probe.Output().substr(at + 6));
  EXPECT_EQ(probe.Output().find("\x1b[?1049h"), std::string::npos) << "a screen drawn nowhere";
  // Asleep until the deadline: one wake-up, a few when the machine is busy, never a spin.
  EXPECT_LT(wakes, 20) << probe.Output();
}

// Keys typed while the message hides the screen would act on what nobody sees: they are dropped,
// and not taken once the screen is back.
TEST(TerminalConsoleTest, KeysTypedWhileTheScreenIsHiddenAreDropped) {
  Probe probe("console", 80, 25);
  ASSERT_TRUE(probe.Started());
  ASSERT_TRUE(probe.WaitFor("ready")) << probe.Output();
  // The whole first picture (it ends by showing the cursor): the program waits for a key.
  ASSERT_TRUE(probe.WaitFor("\x1b[?25h")) << probe.Output();
  // A key that arrives with the resize, before the program has drawn anything since: the
  // program is stopped meanwhile, so that it sees both at once when it goes on.
  ASSERT_EQ(::kill(probe.Pid(), SIGSTOP), 0);
  Resize(probe, 80, 24);
  probe.Type("x");
  ASSERT_EQ(::kill(probe.Pid(), SIGCONT), 0);
  ASSERT_TRUE(probe.WaitFor("this one is 80x24.")) << probe.Output();
  // A key while the message shows; the next message tells that the program has read it.
  probe.Type("\x1b[A");
  Resize(probe, 79, 25);
  ASSERT_TRUE(probe.WaitFor("this one is 79x25.")) << probe.Output();
  size_t hidden = probe.Output().size();
  Resize(probe, 80, 25);
  ASSERT_TRUE(probe.WaitFor("ready", hidden)) << probe.Output();
  probe.Type("y");
  ProbeEnd end = probe.WaitForEnd();
  EXPECT_EQ(end.exit_code, 'y');
}

TEST(TerminalConsoleTest, CtrlCEndsTheProgramWhileTheScreenIsHidden) {
  Probe probe("console", 80, 24);
  ASSERT_TRUE(probe.Started());
  ASSERT_TRUE(probe.WaitFor("this one is 80x24.")) << probe.Output();
  probe.Type("\x03");
  ProbeEnd end = probe.WaitForEnd();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.exit_code, 255);
  ExpectRestored(probe.Mode());
}

TEST(TerminalConsoleTest, SingleKeyReadsAnExtendedKeyAsOneKeyAndKeepsTypedAhead) {
  Probe probe("single", 80, 25);
  ASSERT_TRUE(probe.Started());
  ASSERT_TRUE(probe.WaitFor("ready")) << probe.Output();
  probe.Type("\x1b[Ax");
  ASSERT_TRUE(probe.WaitFor("keys 0 120")) << probe.Output();
  ProbeEnd end = probe.WaitForEnd();
  EXPECT_EQ(end.exit_code, 0);
  ExpectRestored(probe.Mode());
}

}  // namespace
