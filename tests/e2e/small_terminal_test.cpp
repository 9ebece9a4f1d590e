// The programs on a sysop's terminal smaller than their 80x25 screen (80x24 is the size most
// terminals open with): the size message instead of the screen, no key taken until the terminal
// has grown, and then the screen as it was. The door goes on serving its caller meanwhile.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/e2e/pty_session.h"
#include "tests/e2e/run_program.h"
#include "tests/e2e/test_door_sys.h"
#include "tests/e2e/test_prompt_file.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/vt_replay.h"
#include "voteedit/voting_records.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

constexpr auto kTimeout = 10s;

std::string TopicBytes(int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) {
    voteedit::TopicRecord topic{};
    topic.Topic.Assign("Topic " + std::to_string(i + 1));
    topic.AddedBy.Assign("Ann");
    topic.NumberOfChoices = 0;
    bytes.append(reinterpret_cast<const char*>(&topic), sizeof topic);
  }
  return bytes;
}

PtySession::Options OnA80x24Terminal(const std::string& program, const std::string& directory) {
  PtySession::Options options;
  options.program = SuiteProgram(program);
  options.working_directory = directory;
  options.rows = 24;
  return options;
}

// A key typed while the message shows has been read by the time the message for the next size
// shows: each resize is a way to see that the program has taken what came before it.
void ExpectMessageFor(PtySession& session, int columns, int rows) {
  session.Resize(columns, rows);
  const std::string size = std::to_string(columns) + "x" + std::to_string(rows) + ".";
  ASSERT_TRUE(session.WaitForText("this one is " + size, kTimeout, session.Output().size() / 2))
      << session.Output();
}

TEST(SmallTerminalTest, TheEditorTakesNoCommandWhileItsScreenIsHidden) {
  test_support::ScratchDirectory directory;
  const std::string topics = TopicBytes(3);
  directory.Write("PLOVA1.DAT", topics);
  directory.Write("PLOVA2.DAT", "");
  PtySession session;
  ASSERT_TRUE(session.Start(OnA80x24Terminal("plovaedit", directory.Path()))) << session.Error();
  ASSERT_TRUE(session.WaitForText("this one is 80x24.", kTimeout)) << session.Output();
  EXPECT_NE(session.Output().find("Resize it to at least 80 columns and 25 rows"),
            std::string::npos);
  // The next topic, a deletion, an edit and quitting, all typed at a screen nobody sees.
  session.Write("]D1Gone\rq");
  ExpectMessageFor(session, 79, 25);
  const size_t hidden = session.Output().size();
  session.Resize(80, 25);
  ASSERT_TRUE(session.WaitForText("<[]123DXQ>", kTimeout, hidden)) << session.Output();
  const std::string shown = session.Output().substr(hidden);
  EXPECT_NE(shown.find("Topic (1 of 3)"), std::string::npos) << shown;
  session.Write("q");
  EXPECT_EQ(session.WaitForExit(kTimeout), std::optional<int>(0));
  EXPECT_EQ(directory.Read("PLOVA1.DAT"), topics);
}

TEST(SmallTerminalTest, CtrlCStillEndsTheEditor) {
  test_support::ScratchDirectory directory;
  directory.Write("PLOVA1.DAT", TopicBytes(1));
  directory.Write("PLOVA2.DAT", "");
  PtySession session;
  ASSERT_TRUE(session.Start(OnA80x24Terminal("plovaedit", directory.Path()))) << session.Error();
  ASSERT_TRUE(session.WaitForText("this one is 80x24.", kTimeout)) << session.Output();
  session.Write("\x03");
  EXPECT_EQ(session.WaitForExit(kTimeout), std::optional<int>(255));
}

// The caller's line: a pseudo-terminal of its own, named to the door as COM1's device.
class CallerLine {
 public:
  CallerLine() {
    if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) == 0) {
      name_ = ::ttyname(slave_);
      ::fcntl(master_, F_SETFD, FD_CLOEXEC);
      ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
    }
  }
  ~CallerLine() {
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
  }
  CallerLine(const CallerLine&) = delete;
  CallerLine& operator=(const CallerLine&) = delete;

  const std::string& DeviceName() const { return name_; }
  void Type(const std::string& keys) {
    ASSERT_EQ(::write(master_, keys.data(), keys.size()), ssize_t(keys.size()));
  }

  // Reads what the door sends until the caller's screen shows `text`; false on time-out.
  bool WaitForScreen(const std::string& text, std::chrono::milliseconds timeout = kTimeout) {
    const auto deadline = SteadyClock::now() + timeout;
    while (screen_.Text().find(text) == std::string::npos) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
      pollfd descriptor{master_, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&descriptor, 1, int(left.count())) <= 0) return false;
      char buffer[4096];
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) return false;
      screen_.Feed(std::string_view(buffer, size_t(n)));
    }
    return true;
  }
  std::string Screen() const { return screen_.Text(); }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string name_;
  test_support::VtReplay screen_{80, 25, test_support::VtReplay::Encoding::kCp437};
};

TEST(SmallTerminalTest, TheDoorServesItsCallerWhileTheSysopsKeysWait) {
  CallerLine caller;
  ASSERT_FALSE(caller.DeviceName().empty());
  test_support::ScratchDirectory directory;
  directory.Write("app.cfg", "Test board\r\nSam Sysop\r\nDOOR.SYS\r\n38400\r\n");
  directory.Write("STRINGS.DAT", TestPromptFile());
  directory.Write("DOOR.SYS", TestDoorSys());
  PtySession sysop;
  PtySession::Options options = OnA80x24Terminal("tarselapp", directory.Path());
  options.environment = {{"DOOR_COM1", caller.DeviceName()}};
  ASSERT_TRUE(sysop.Start(options)) << sysop.Error();
  ASSERT_TRUE(caller.WaitForScreen("[key]")) << caller.Screen();
  ASSERT_TRUE(sysop.WaitForText("this one is 80x24.", kTimeout)) << sysop.Output();
  // The sysop's key would pass the intro: it is dropped.
  sysop.Write(" ");
  ExpectMessageFor(sysop, 79, 24);
  // Taken, it would have brought the menu by now (the door sends it before it waits again).
  EXPECT_FALSE(caller.WaitForScreen("Choice:", 500ms)) << caller.Screen();
  // The caller's key does.
  caller.Type(" ");
  ASSERT_TRUE(caller.WaitForScreen("Choice:")) << caller.Screen();
  // The sysop's terminal grows: the mirror of the caller's screen is back.
  const size_t hidden = sysop.Output().size();
  sysop.Resize(80, 25);
  ASSERT_TRUE(sysop.WaitForText("Choice", kTimeout, hidden)) << sysop.Output();
  caller.Type("q");
  ASSERT_TRUE(caller.WaitForScreen("now returning you to Test Board")) << caller.Screen();
  caller.Type(" ");
  EXPECT_EQ(sysop.WaitForExit(kTimeout), std::optional<int>(0));
}

}  // namespace
}  // namespace e2e
