// The sysop's monitor, end to end: tarselapp serves a caller on a socket with no terminal at all
// (its console a pipe and a file), and the sysop lists the nodes with "tarselapp /W" and watches
// and takes over node 1 with "tarselapp /W1" on a pseudo-terminal.
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/door_terminal.h"
#include "tests/e2e/foreign_door.h"
#include "tests/e2e/pty_session.h"
#include "tests/e2e/remote_caller.h"
#include "tests/e2e/run_program.h"
#include "tests/e2e/test_door_sys.h"
#include "tests/e2e/test_prompt_file.h"
#include "tests/support/scratch_directory.h"

namespace {

using namespace std::chrono_literals;
using e2e::DoorTerminal;
using e2e::RemoteCaller;

constexpr char kConfig[] = "Test board\r\nSam Sysop\r\nDOOR.SYS\r\n38400\r\n";
constexpr char kAltC[] =
    "\x1b"
    "c";
constexpr char kAltH[] =
    "\x1b"
    "h";
constexpr char kDetach[] = "\x1d";
constexpr uid_t kOtherUser = 65534;
constexpr auto kWait = 15s;

// A door directory with a caller's DOOR.SYS.
void PrepareDoor(const test_support::ScratchDirectory& directory, const std::string& caller) {
  directory.Write("app.cfg", kConfig);
  directory.Write("STRINGS.DAT", TestPromptFile());
  std::string door_sys = TestDoorSys("GR");
  door_sys.replace(door_sys.find("John Smith"), 10, caller);
  directory.Write("DOOR.SYS", door_sys);
}

// From the intro to the menu. Empty on success, else the fault.
std::string ToTheMenu(RemoteCaller& door) {
  if (!door.WaitForScreen("[key]")) return "no intro:\n" + door.Screen();
  door.Type(" ");
  if (!door.WaitForScreen("Choice:")) return "no menu:\n" + door.Screen();
  return "";
}

// Quits from the menu through the closing screen; the exit code, or -1.
int Quit(RemoteCaller& door) {
  door.Type("q");
  if (!door.WaitForScreen("now returning you to Test Board")) return -1;
  door.Type(" ");
  return door.WaitForExit().value_or(-1);
}

class MonitorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    monitor_ = scratch_.File("mon");
    if (const char* before = ::getenv("DOOR_MONITOR_DIR")) monitor_before_ = before;
    ::setenv("DOOR_MONITOR_DIR", monitor_.c_str(), 1);
  }
  void TearDown() override { ::setenv("DOOR_MONITOR_DIR", monitor_before_.c_str(), 1); }

  bool StartDoor(RemoteCaller& door, const test_support::ScratchDirectory& directory,
                 const std::string& caller = "John Smith") {
    PrepareDoor(directory, caller);
    return door.Start(e2e::SuiteProgram("tarselapp"), directory.Path());
  }
  bool StartWatcher(DoorTerminal& watcher, const std::string& option = "/W1") {
    return watcher.Start(e2e::SuiteProgram("tarselapp"), door_directory_.Path(), {option});
  }
  e2e::ProgramResult List() {
    e2e::ProgramRequest request;
    request.program = e2e::SuiteProgram("tarselapp");
    request.arguments = {"/W"};
    return e2e::RunToEnd(request);
  }
  std::string Socket(int node = 1) const {
    return monitor_ + "/node" + std::to_string(node) + ".sock";
  }
  // "/W<node>" on a terminal: refused with `fault` on standard error, and `drawn` never drawn.
  void ExpectRefusedToWatch(int node, const std::string& fault, std::string_view drawn) {
    DoorTerminal watcher;
    ASSERT_TRUE(StartWatcher(watcher, "/W" + std::to_string(node))) << watcher.Error();
    EXPECT_EQ(watcher.WaitForExit(kWait), 1) << watcher.Screen();
    EXPECT_NE(watcher.Output().find("tarselapp: cannot watch node " + std::to_string(node) + ": " +
                                    fault + "\r\n"),
              std::string::npos)
        << watcher.Output();
    EXPECT_EQ(watcher.Screen().find(drawn), std::string::npos) << "nothing is drawn";
  }

  test_support::ScratchDirectory scratch_;
  std::string monitor_, monitor_before_;
  test_support::ScratchDirectory door_directory_;
  RemoteCaller door_;
};

TEST_F(MonitorTest, TheSysopListsTheNodesWatchesOneAndTakesItOver) {
  ASSERT_TRUE(StartDoor(door_, door_directory_)) << door_.Error();
  ASSERT_EQ(ToTheMenu(door_), "");

  const e2e::ProgramResult list = List();
  EXPECT_EQ(list.exit_code, 0) << list.error;
  EXPECT_EQ(list.output.substr(0, list.output.find('\n')),
            "Node  Caller                          Minutes left  Idle");
  EXPECT_NE(list.output.find("\n   1  john smith                                60  0:0"),
            std::string::npos)
      << list.output;

  DoorTerminal watcher, second;
  ASSERT_TRUE(StartWatcher(watcher)) << watcher.Error();
  ASSERT_TRUE(watcher.WaitForScreen("Choice:")) << watcher.Screen();
  EXPECT_TRUE(watcher.WaitForScreen(" Node #1 · john smith")) << watcher.Screen();
  EXPECT_TRUE(watcher.WaitForScreen("· ALT-C to Chat · Time Left: 60 mins")) << watcher.Screen();
  ASSERT_TRUE(StartWatcher(second)) << second.Error();
  ASSERT_TRUE(second.WaitForScreen("Choice:")) << second.Screen();

  // The chat, from the watcher's keyboard to the caller.
  watcher.Type(kAltC);
  ASSERT_TRUE(door_.WaitForScreen("You are now in CHAT")) << door_.Screen();
  watcher.Type("hello from the sysop");
  ASSERT_TRUE(door_.WaitForScreen("hello from the sysop")) << door_.Screen();
  EXPECT_TRUE(second.WaitForScreen("hello from the sysop")) << second.Screen();
  watcher.Type(kAltC);
  ASSERT_TRUE(door_.WaitForScreen("Chat with ya later")) << door_.Screen();

  // Ctrl-] leaves the node running.
  watcher.Type(kDetach);
  EXPECT_EQ(watcher.WaitForExit(), 0);
  EXPECT_NE(watcher.Screen().find("Node 1: detached; the session goes on"), std::string::npos)
      << watcher.Screen();
  door_.Type("?");
  ASSERT_TRUE(door_.WaitForScreen("help three")) << door_.Screen();
  EXPECT_TRUE(second.WaitForScreen("help three")) << second.Screen();

  // The caller quits: the watcher draws the closing screen with its status line, gives the
  // terminal back and says so there.
  EXPECT_EQ(Quit(door_), 0) << door_.Screen();
  EXPECT_EQ(second.WaitForExit(), 0);
  const std::string last = second.Picture();
  const size_t prompt = last.find("[key]"), status = last.find(" Node #1 · john smith");
  EXPECT_TRUE(prompt < status && status != std::string::npos) << last;
  EXPECT_NE(second.Screen().find("Node 1: session ended"), std::string::npos) << second.Screen();
  // The closing screen stays on the shell's screen as text, above the note.
  const std::string shell = second.Screen();
  EXPECT_LT(shell.find("[key]"), shell.find("Node 1: session ended")) << shell;
  EXPECT_FALSE(scratch_.Exists("mon/node1.sock")) << "the socket goes with the session";
}

TEST_F(MonitorTest, AltHFromTheWatcherHangsUp) {
  ASSERT_TRUE(StartDoor(door_, door_directory_)) << door_.Error();
  ASSERT_EQ(ToTheMenu(door_), "");
  DoorTerminal watcher;
  ASSERT_TRUE(StartWatcher(watcher)) << watcher.Error();
  ASSERT_TRUE(watcher.WaitForScreen("Choice:")) << watcher.Screen();
  watcher.Type(kAltH);
  EXPECT_EQ(door_.WaitForExit(), 0);
  EXPECT_EQ(watcher.WaitForExit(), 0);
  EXPECT_NE(watcher.Picture().find("User Hung up!  Returning to BBS!"), std::string::npos)
      << watcher.Picture();
  EXPECT_NE(watcher.Screen().find("Node 1: session ended"), std::string::npos);
}

// The door takes watchers of its own user and root only, whatever the file permissions let
// through; a watcher of another user does not use a directory that is not its user's.
TEST_F(MonitorTest, AConnectionAsAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
  const passwd* nobody = ::getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  ASSERT_TRUE(StartDoor(door_, door_directory_)) << door_.Error();
  ASSERT_EQ(ToTheMenu(door_), "");
  // Let the other user reach the socket: only the door's own check stands in the way.
  ASSERT_EQ(::chmod(scratch_.Path().c_str(), 0711), 0);
  ASSERT_EQ(::chmod(monitor_.c_str(), 0711), 0);
  ASSERT_EQ(::chmod(Socket().c_str(), 0666), 0);

  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", Socket().c_str());
  const std::string alt_c_keys = std::string("K\x02\x00\x00\x2E", 5);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // As the other user: connect, type Alt-C, and read what comes until the door closes.
    if (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0) ::_exit(10);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      ::_exit(11);
    }
    // The door may have turned it away before: no SIGPIPE for a write that finds it gone.
    [[maybe_unused]] ssize_t sent = ::send(fd, alt_c_keys.data(), alt_c_keys.size(), MSG_NOSIGNAL);
    char received[64];
    size_t total = 0;
    pollfd readable{fd, POLLIN, 0};
    while (total<sizeof received&& ::poll(&readable, 1, 10000)> 0) {
      const ssize_t n = ::read(fd, received + total, sizeof received - total);
      if (n <= 0) break;
      total += static_cast<size_t>(n);
    }
    // Refused: one refusal frame, then the end.
    const bool refused = total == 3 && received[0] == 'R' && received[1] == 0 && received[2] == 0;
    ::_exit(refused ? 0 : 12);
  }
  int status = 0;
  for (int waited = 0; ::waitpid(child, &status, WNOHANG) == 0; waited += 10) {
    if (waited > 15000) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      break;
    }
    ::poll(nullptr, 0, 10);
  }
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no user change, 11: no connection, 12: not refused";

  // Its Alt-C never reached the door.
  door_.Type("?");
  ASSERT_TRUE(door_.WaitForScreen("help three")) << door_.Screen();
  EXPECT_EQ(door_.Received().find("CHAT"), std::string::npos);

  if (::access("/usr/bin/setpriv", X_OK) == 0) {
    e2e::ProgramRequest request;
    request.program = "/usr/bin/setpriv";
    request.arguments = {"--reuid=" + std::to_string(nobody->pw_uid),
                         "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups",
                         e2e::SuiteProgram("tarselapp"), "/W1"};
    const e2e::ProgramResult watch = e2e::RunToEnd(request);
    EXPECT_EQ(watch.exit_code, 1);
    EXPECT_EQ(watch.error,
              "tarselapp: cannot watch node 1: " + monitor_ + " belongs to another user\n");
  }
  EXPECT_EQ(Quit(door_), 0) << door_.Screen();
}

TEST_F(MonitorTest, ADirectoryOthersMayWriteIsNotUsed) {
  ASSERT_EQ(::mkdir(monitor_.c_str(), 0700), 0);
  ASSERT_EQ(::chmod(monitor_.c_str(), 0777), 0);
  ASSERT_TRUE(StartDoor(door_, door_directory_)) << door_.Error();
  ASSERT_EQ(ToTheMenu(door_), "");
  EXPECT_FALSE(scratch_.Exists("mon/node1.sock"));
  const e2e::ProgramResult list = List();
  EXPECT_EQ(list.exit_code, 1);
  EXPECT_EQ(list.error,
            "tarselapp: cannot list the nodes: other users may write to " + monitor_ + "\n");
  EXPECT_EQ(Quit(door_), 0) << door_.Screen();
  EXPECT_EQ(
      door_directory_.Read("door-output.txt"),
      "tarselapp: node 1 runs without a monitor: other users may write to " + monitor_ + "\n");
}

// A socket left by a door that died gives its name to the next door of the node; a live door
// keeps its name, and a second door of the same node runs without a monitor.
TEST_F(MonitorTest, AStaleSocketIsReplacedAndALiveOneKept) {
  ASSERT_EQ(::mkdir(monitor_.c_str(), 0700), 0);
  {
    const int dead = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", Socket().c_str());
    ASSERT_EQ(::bind(dead, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(dead);
  }
  ASSERT_TRUE(StartDoor(door_, door_directory_)) << door_.Error();
  ASSERT_EQ(ToTheMenu(door_), "");
  test_support::ScratchDirectory second_directory;
  RemoteCaller second;
  ASSERT_TRUE(StartDoor(second, second_directory, "Kate Jones")) << second.Error();
  ASSERT_EQ(ToTheMenu(second), "");

  const e2e::ProgramResult list = List();
  EXPECT_NE(list.output.find("   1  john smith"), std::string::npos) << list.output;
  EXPECT_EQ(list.output.find("kate"), std::string::npos) << list.output;
  EXPECT_EQ(Quit(second), 0) << second.Screen();
  EXPECT_EQ(second_directory.Read("door-output.txt"),
            "tarselapp: node 1 runs without a monitor: another door of the node holds " + Socket() +
                "\n");
  EXPECT_TRUE(scratch_.Exists("mon/node1.sock")) << "the second door leaves the first one's socket";
  EXPECT_EQ(Quit(door_), 0) << door_.Screen();
  EXPECT_EQ(door_directory_.Read("door-output.txt"), "");
}

// The faults of a socket file and of a program of another user (65534) at `path`.
std::string ForeignFile(const std::string& path) {
  return path +
         " belongs to user 65534, not to this watcher's user or the monitor directory's owner";
}
std::string ForeignProgram(const std::string& path) {
  return "the program at " + path +
         " runs as user 65534, not as this watcher's user or the monitor directory's owner";
}

// A connection to the door at `path`, the way a watcher starts: true once its greeting comes.
bool GreetedAtDoor(const std::string& path, int& connection) {
  connection = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  if (::connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return false;
  }
  pollfd readable{connection, POLLIN, 0};
  char type = 0;
  return ::poll(&readable, 1, 15000) == 1 && ::read(connection, &type, 1) == 1 && type == 'I';
}

// The watcher connects to nothing but a socket at the node's name: a symbolic link (even to a
// real door of the same user) or a file is refused before anything is drawn.
TEST_F(MonitorTest, TheWatcherRefusesALinkOrAFileAtTheNodesName) {
  ASSERT_TRUE(StartDoor(door_, door_directory_)) << door_.Error();
  ASSERT_EQ(ToTheMenu(door_), "");
  ASSERT_EQ(::symlink(Socket().c_str(), Socket(2).c_str()), 0);
  scratch_.Write("mon/node3.sock", "");
  struct Case {
    int node;
    std::string fault;
  };
  const Case cases[] = {
      {2, Socket(2) + " is a symbolic link"},
      {3, Socket(3) + " is not a socket"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    ExpectRefusedToWatch(c.node, c.fault, "Choice:");
  }
  door_.Type("?");
  ASSERT_TRUE(door_.WaitForScreen("help three")) << door_.Screen();
  EXPECT_EQ(Quit(door_), 0) << door_.Screen();
}

// Root watches in any user's monitor directory, but only at a socket of root's or of the
// directory's owner, served by a program of one of them: the file's owner is looked at before
// connecting, the program's user before a byte of its greeting is read.
TEST_F(MonitorTest, TheWatcherRefusesASocketOfAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a socket to another user";
  ASSERT_EQ(::mkdir(monitor_.c_str(), 0700), 0);
  struct Case {
    int node;
    uid_t file_owner, listener;
    std::string fault;
  };
  const Case cases[] = {
      {2, kOtherUser, 0, ForeignFile(Socket(2))},
      {3, 0, kOtherUser, ForeignProgram(Socket(3))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    e2e::ForeignDoor foreign;
    ASSERT_EQ(foreign.Start(Socket(c.node), c.file_owner, c.listener), "");
    ExpectRefusedToWatch(c.node, c.fault, "REPLAYED");
  }
}

// The list shows the doors the watcher would watch; what it would not is left out with a line
// on standard error, and the list still succeeds.
TEST_F(MonitorTest, TheListLeavesOutALinkAndASocketOfAnotherUser) {
  ASSERT_TRUE(StartDoor(door_, door_directory_)) << door_.Error();
  ASSERT_EQ(ToTheMenu(door_), "");
  ASSERT_EQ(::symlink(Socket().c_str(), Socket(2).c_str()), 0);
  std::string left_out = "tarselapp: node 2 left out: " + Socket(2) + " is a symbolic link\n";
  e2e::ForeignDoor foreign_file, foreign_program;
  if (::geteuid() == 0) {
    ASSERT_EQ(foreign_file.Start(Socket(3), kOtherUser, 0), "");
    ASSERT_EQ(foreign_program.Start(Socket(4), 0, kOtherUser), "");
    left_out += "tarselapp: node 3 left out: " + ForeignFile(Socket(3)) + "\n" +
                "tarselapp: node 4 left out: " + ForeignProgram(Socket(4)) + "\n";
  }
  const e2e::ProgramResult list = List();
  EXPECT_EQ(list.exit_code, 0) << list.error;
  // The header and node 1's row alone (its idle time left open).
  EXPECT_TRUE(
      list.output.starts_with("Node  Caller                          Minutes left  Idle\n"
                              "   1  john smith                                60  "))
      << list.output;
  EXPECT_EQ(std::count(list.output.begin(), list.output.end(), '\n'), 2) << list.output;
  EXPECT_EQ(list.error, left_out);
  EXPECT_EQ(Quit(door_), 0) << door_.Screen();
}

TEST_F(MonitorTest, TheWatcherBeyondTheDoorsLimitIsToldTooManyWatchers) {
  ASSERT_TRUE(StartDoor(door_, door_directory_)) << door_.Error();
  ASSERT_EQ(ToTheMenu(door_), "");
  constexpr int kDoorsLimit = 16;
  std::vector<int> watchers(kDoorsLimit, -1);
  for (int& connection : watchers) ASSERT_TRUE(GreetedAtDoor(Socket(), connection));
  ExpectRefusedToWatch(1, "too many watchers: the door takes no more now", "Choice:");
  for (int connection : watchers) ::close(connection);
  EXPECT_EQ(Quit(door_), 0) << door_.Screen();
}

// Keys typed at a screen the sysop cannot see are not sent: they could act on what is hidden.
TEST_F(MonitorTest, AWatcherTerminalTooSmallShowsTheSizeMessageAndSendsNoKeys) {
  ASSERT_TRUE(StartDoor(door_, door_directory_)) << door_.Error();
  ASSERT_EQ(ToTheMenu(door_), "");
  e2e::PtySession watcher;
  e2e::PtySession::Options options;
  options.program = e2e::SuiteProgram("tarselapp");
  options.arguments = {"/W1"};
  options.columns = 60;
  options.rows = 20;
  ASSERT_TRUE(watcher.Start(options)) << watcher.Error();
  ASSERT_TRUE(watcher.WaitForText("60x20.", 15s)) << watcher.Output();
  EXPECT_NE(watcher.Output().find("at least 80x25; this one is"), std::string::npos);
  watcher.Write(kAltC);
  watcher.WaitForQuiet(300ms, 2s);
  ::kill(watcher.Pid(), SIGTERM);
  watcher.WaitForExit(5s);
  door_.Type("?");
  ASSERT_TRUE(door_.WaitForScreen("help three")) << door_.Screen();
  EXPECT_EQ(door_.Received().find("CHAT"), std::string::npos);
  EXPECT_EQ(Quit(door_), 0) << door_.Screen();
}

TEST_F(MonitorTest, AWrongUseOfWPrintsTheUsage) {
  struct Case {
    std::vector<std::string> arguments;
    int exit_code;
    std::string error_starts_with;
  };
  const Case cases[] = {
      {{"/Wx"}, 2, "Usage: tarselapp /W "},
      {{"/W0"}, 2, "Usage: tarselapp /W "},
      {{"/W256"}, 2, "Usage: tarselapp /W "},
      {{"/W01"}, 2, "Usage: tarselapp /W "},
      {{"/W1", "/L"}, 2, "Usage: tarselapp /W "},
      {{"/N2", "/w"}, 2, "Usage: tarselapp /W "},
      {{"/w7"}, 1, "tarselapp: cannot watch node 7: "},
  };
  ASSERT_EQ(::mkdir(monitor_.c_str(), 0700), 0);
  for (const Case& c : cases) {
    e2e::ProgramRequest request;
    request.program = e2e::SuiteProgram("tarselapp");
    request.arguments = c.arguments;
    const e2e::ProgramResult result = e2e::RunToEnd(request);
    EXPECT_EQ(result.exit_code, c.exit_code) << c.arguments[0];
    EXPECT_TRUE(result.error.starts_with(c.error_starts_with)) << result.error;
    EXPECT_EQ(result.output, "");
  }
  const e2e::ProgramResult list = List();
  EXPECT_EQ(list.exit_code, 0);
  EXPECT_EQ(list.output, "No node is running (monitor directory " + monitor_ + ").\n");
}

}  // namespace
