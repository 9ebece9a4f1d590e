// tarselapp run as a BBS runs it for a caller: a DOOR.SYS for COM1 in the door's directory, and
// the caller's connection handed over as descriptor 3 (DOOR_COM1=fd:3). The caller is the other
// end of a socketpair; what it receives is replayed into a screen as the caller's terminal (PC
// character set) would show it. The sysop's console is a pipe that never brings a key.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/run_program.h"
#include "tests/e2e/test_door_sys.h"
#include "tests/e2e/test_prompt_file.h"
#include "tests/support/vt_replay.h"

namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

constexpr int kCallerDescriptor = 3;

constexpr char kConfig[] = "Test board\r\nSam Sysop\r\nDOOR.SYS\r\n38400\r\n";

// The keys of a whole form with an e-mail address, from the first question to the hub.
std::string FormKeys(const std::string& real_name) {
  return real_name + "\r" + "jd\r" + "y\r" + "jane@example.org\r" + "1 Main Street\r" +
         "01/02/70\r" + "Norway\r" + "Oslo\r" + "NO\r" + "Night Owl\r" + "555-0100\r" +
         "OwlBoard\r" + "\r" + "24h\r" + "555-0101\r" + "Tern Mailer\r" + "33600\r" + "V34,V42B\r" +
         "OwlNet\r" + "\r" + "LanNet\r" + "Y\r";
}

// The door in its directory with the caller on the other end of a socketpair.
class RemoteCaller {
 public:
  RemoteCaller() = default;
  RemoteCaller(const RemoteCaller&) = delete;
  RemoteCaller& operator=(const RemoteCaller&) = delete;
  ~RemoteCaller() {
    if (child_ > 0) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
    Close(caller_);
    Close(sysop_keys_);
  }

  // Starts the program; false (with the reason in Error()) when it cannot start.
  bool Start(const std::string& program, const std::string& directory) {
    int ends[2], keys[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0 ||
        ::pipe2(keys, O_CLOEXEC) != 0) {
      error_ = "socketpair or pipe failed";
      return false;
    }
    caller_ = ends[0];
    sysop_keys_ = keys[1];
    const std::string log = directory + "/door-output.txt";
    std::vector<std::string> environment = {"DOOR_COM1=fd:" + std::to_string(kCallerDescriptor)};
    for (char** variable = environ; *variable != nullptr; ++variable) {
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
      const int output = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (output < 0 || ::dup2(keys[0], 0) < 0 || ::dup2(output, 1) < 0 || ::dup2(output, 2) < 0 ||
          ::dup2(ends[1], kCallerDescriptor) < 0 || ::chdir(directory.c_str()) != 0) {
        ::_exit(125);
      }
      ::execve(argv[0], argv, envp.data());
      ::_exit(127);
    }
    ::close(ends[1]);
    ::close(keys[0]);
    return true;
  }
  const std::string& Error() const { return error_; }

  // Reads what the door sends until the caller's screen shows `text`; false on time-out.
  bool WaitForScreen(std::string_view text, std::chrono::milliseconds timeout = 15s) {
    const auto deadline = SteadyClock::now() + timeout;
    while (screen_.Text().find(text) == std::string::npos) {
      if (!ReadSome(deadline)) return false;
    }
    return true;
  }

  // Reads until the bytes received after the first `since` contain `text`; false on time-out. For
  // a caller without ANSI, whose screen is never cleared.
  bool WaitForReceived(std::string_view text, size_t since,
                       std::chrono::milliseconds timeout = 15s) {
    const auto deadline = SteadyClock::now() + timeout;
    while (received_.find(text, since) == std::string::npos) {
      if (!ReadSome(deadline)) return false;
    }
    return true;
  }

  void Type(std::string_view keys) {
    while (!keys.empty()) {
      ssize_t n = ::send(caller_, keys.data(), keys.size(), MSG_NOSIGNAL);
      if (n <= 0) return;
      keys.remove_prefix(static_cast<size_t>(n));
    }
  }

  // The caller hangs up: the connection is closed from this side.
  void HangUp() { Close(caller_); }

  // Reads on until the door's end of the connection is gone, then waits for the program's end.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout = 15s) {
    const auto deadline = SteadyClock::now() + timeout;
    while (caller_ >= 0 && ReadSome(deadline)) {
    }
    while (SteadyClock::now() < deadline) {
      int status = 0;
      const pid_t done = ::waitpid(child_, &status, WNOHANG);
      if (done == child_) {
        child_ = -1;
        return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
      }
      ::poll(nullptr, 0, 10);
    }
    return std::nullopt;
  }

  // Every byte the caller received.
  const std::string& Received() const { return received_; }
  std::string Screen() const { return screen_.Text(); }

 private:
  // One read of what has come; false at the end of the connection or at the deadline.
  bool ReadSome(SteadyClock::time_point deadline) {
    if (caller_ < 0) return false;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
    if (left.count() <= 0) return false;
    pollfd descriptor{caller_, POLLIN, 0};
    if (::poll(&descriptor, 1, static_cast<int>(left.count())) <= 0) return false;
    char buffer[65536];
    const ssize_t n = ::read(caller_, buffer, sizeof buffer);
    if (n <= 0) return false;
    received_.append(buffer, static_cast<size_t>(n));
    screen_.Feed(std::string_view(buffer, static_cast<size_t>(n)));
    return true;
  }

  static void Close(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }

  pid_t child_ = -1;
  int caller_ = -1;
  int sysop_keys_ = -1;
  std::string error_;
  std::string received_;
  test_support::VtReplay screen_{80, 25, test_support::VtReplay::Encoding::kCp437};
};

class RemoteCallerTest : public ::testing::Test {
 protected:
  void Prepare(const std::string& graphics) {
    directory_.Write("app.cfg", kConfig);
    directory_.Write("STRINGS.DAT", TestPromptFile());
    directory_.Write("DOOR.SYS", TestDoorSys(graphics));
  }
  bool Start() { return door_.Start(e2e::SuiteProgram("tarselapp"), directory_.Path()); }

  // From the intro to the menu. Empty on success, else the fault.
  std::string ToTheMenu() {
    if (!door_.WaitForScreen("[key]")) return "no intro:\n" + door_.Screen();
    door_.Type(" ");
    if (!door_.WaitForScreen("Choice:")) return "no menu:\n" + door_.Screen();
    return "";
  }

  // Quits from the menu through the closing screen; the exit code, or -1.
  int Quit() {
    door_.Type("q");
    if (!door_.WaitForScreen("now returning you to Test Board")) return -1;
    door_.Type(" ");
    return door_.WaitForExit().value_or(-1);
  }

  std::string Log() const {
    return directory_.Exists("APP.LOG") ? directory_.Read("APP.LOG") : std::string();
  }

  e2e::TemporaryDirectory directory_;
  RemoteCaller door_;
};

TEST_F(RemoteCallerTest, AnAnsiCallerAppliesViewsAndQuits) {
  Prepare("GR");
  ASSERT_TRUE(Start()) << door_.Error();
  // The start colours come first, before any text.
  ASSERT_TRUE(door_.WaitForScreen("[key]")) << door_.Screen();
  EXPECT_EQ(door_.Received().substr(0, 12), "\x1b[1;33m\x1b[40m");
  ASSERT_EQ(ToTheMenu(), "");

  door_.Type("a");
  ASSERT_TRUE(door_.WaitForScreen("Apply?")) << door_.Screen();
  door_.Type("\r");
  ASSERT_TRUE(door_.WaitForScreen("Name:")) << door_.Screen();
  door_.Type(FormKeys("Jane Q. Doe"));
  ASSERT_TRUE(door_.WaitForScreen("thanks for your application")) << door_.Screen();
  door_.Type(" ");
  ASSERT_TRUE(door_.WaitForScreen("Choice:")) << door_.Screen();

  door_.Type("V");
  ASSERT_TRUE(door_.WaitForScreen("Sysop only")) << door_.Screen();
  door_.Type("Kx7#q\r");
  ASSERT_TRUE(door_.WaitForScreen("More? [Y/n]")) << door_.Screen();
  door_.Type("\r");
  ASSERT_TRUE(door_.WaitForScreen(" consider being a hub? Y")) << door_.Screen();
  door_.Type(" ");
  ASSERT_TRUE(door_.WaitForScreen("Choice:")) << door_.Screen();

  EXPECT_EQ(Quit(), 0) << door_.Screen();
  ASSERT_TRUE(directory_.Exists("APPS.TXT"));
  EXPECT_NE(directory_.Read("APPS.TXT").find(" real name: Jane Q. Doe\r\n"), std::string::npos);
  EXPECT_NE(Log().find("john smith applied\r\njohn smith viewed\r\n"), std::string::npos) << Log();
  // The password never went back to the caller.
  EXPECT_EQ(door_.Received().find("Kx7"), std::string::npos);
  // The attribute reset is the last thing the caller receives.
  ASSERT_GE(door_.Received().size(), 4u);
  EXPECT_EQ(door_.Received().substr(door_.Received().size() - 4), "\x1b[0m");
}

TEST_F(RemoteCallerTest, ACallerWithoutAnsiSeesTextWithoutEscapeSequences) {
  Prepare("NG");
  directory_.Write("intro.asc", "Welcome, plain caller\r\n");
  directory_.Write("menu.asc", "A apply  V view  Q quit\r\n");
  ASSERT_TRUE(Start()) << door_.Error();
  ASSERT_EQ(ToTheMenu(), "");
  door_.Type("?");
  ASSERT_TRUE(door_.WaitForScreen("help three")) << door_.Screen();
  const size_t after_help = door_.Received().size();
  door_.Type("x");
  ASSERT_TRUE(door_.WaitForReceived("Choice:", after_help)) << door_.Screen();
  EXPECT_EQ(Quit(), 0) << door_.Screen();

  // Two kinds of sequence reach a caller without ANSI: a screen-file display works as for an
  // ANSI caller whatever the caller has and puts the colours back with sequences when it ends,
  // and the exit handler resets the attributes last. Everything else is plain text.
  std::string received = door_.Received();
  ASSERT_TRUE(received.ends_with("\x1b[0m"));
  received.resize(received.size() - 4);
  const std::string colours_after_display = "\x1b[0;37m\x1b[40m";
  for (size_t at; (at = received.find(colours_after_display)) != std::string::npos;) {
    received.erase(at, colours_after_display.size());
  }
  EXPECT_EQ(received.find('\x1b'), std::string::npos) << testing::PrintToString(received);
  EXPECT_NE(received.find("help one\r\nhelp two\r\nhelp three\r\n"), std::string::npos);
  EXPECT_NE(received.find("A apply  V view  Q quit\r\nChoice: "), std::string::npos);
}

TEST_F(RemoteCallerTest, ACallerWhoHangsUpInTheMiddleOfTheFormLeavesNothingFiled) {
  Prepare("GR");
  ASSERT_TRUE(Start()) << door_.Error();
  ASSERT_EQ(ToTheMenu(), "");
  door_.Type("a");
  ASSERT_TRUE(door_.WaitForScreen("Apply?")) << door_.Screen();
  door_.Type("\r");
  ASSERT_TRUE(door_.WaitForScreen("Name:")) << door_.Screen();
  door_.Type("Jane\rjd\r");
  ASSERT_TRUE(door_.WaitForScreen("Email?")) << door_.Screen();
  door_.HangUp();

  EXPECT_EQ(door_.WaitForExit(), 0);
  EXPECT_FALSE(directory_.Exists("APPS.TXT"));
  EXPECT_EQ(Log().find("applied"), std::string::npos) << Log();
}

}  // namespace
