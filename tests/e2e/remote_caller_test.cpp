// tarselapp run as a BBS runs it for a caller: a DOOR.SYS for COM1 in the door's directory, and
// the caller's connection handed over as descriptor 3 (DOOR_COM1=fd:3). The caller is the other
// end of a socketpair; what it receives is replayed into a screen as the caller's terminal (PC
// character set) would show it. The sysop's console is a pipe that never brings a key.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/door/caller_ends.h"
#include "tests/e2e/remote_caller.h"
#include "tests/e2e/run_program.h"
#include "tests/e2e/test_door_sys.h"
#include "tests/e2e/test_prompt_file.h"
#include "tests/support/scratch_directory.h"

namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

constexpr char kConfig[] = "Test board\r\nSam Sysop\r\nDOOR.SYS\r\n38400\r\n";

using e2e::FormKeys;
using e2e::RemoteCaller;

class RemoteCallerTest : public ::testing::Test {
 protected:
  void Prepare(const std::string& graphics) {
    directory_.Write("app.cfg", kConfig);
    directory_.Write("STRINGS.DAT", TestPromptFile());
    directory_.Write("DOOR.SYS", TestDoorSys(graphics));
  }
  bool Start(RemoteCaller::SysopConsole console = RemoteCaller::SysopConsole::kPipeAndFile) {
    return door_.Start(e2e::SuiteProgram("tarselapp"), directory_.Path(), console);
  }

  // From the intro to the menu. Empty on success, else the fault.
  std::string ToTheMenu() {
    if (!door_.WaitForScreen("[key]")) return "no intro:\n" + door_.Screen();
    door_.Type(" ");
    if (!door_.WaitForScreen("Choice:")) return "no menu:\n" + door_.Screen();
    return "";
  }

  // From the menu through a whole application back to the menu. Empty on success, else the fault.
  std::string Apply(const std::string& real_name) {
    door_.Type("a");
    if (!door_.WaitForScreen("Apply?")) return "no apply screen:\n" + door_.Screen();
    door_.Type("\r");
    if (!door_.WaitForScreen("Name:")) return "no form:\n" + door_.Screen();
    door_.Type(FormKeys(real_name));
    if (!door_.WaitForScreen("thanks for your application")) return "no thanks:\n" + door_.Screen();
    door_.Type(" ");
    if (!door_.WaitForScreen("Choice:")) return "no menu after the form:\n" + door_.Screen();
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

  test_support::ScratchDirectory directory_;
  RemoteCaller door_;
};

TEST_F(RemoteCallerTest, AnAnsiCallerAppliesViewsAndQuits) {
  Prepare("GR");
  ASSERT_TRUE(Start()) << door_.Error();
  // The start colours come first, before any text.
  ASSERT_TRUE(door_.WaitForScreen("[key]")) << door_.Screen();
  EXPECT_EQ(door_.Received().substr(0, 12), "\x1b[1;33m\x1b[40m");
  ASSERT_EQ(ToTheMenu(), "");
  ASSERT_EQ(Apply("Jane Q. Doe"), "");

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

// The BBS's signals: SIGHUP when its caller dropped (the line is gone), SIGTERM when it wants the
// door to end. Either ends the door with exit code 0 through its exit procedure, at once even in a
// key wait, and nothing half typed is filed.
TEST_F(RemoteCallerTest, SignalsOfTheBbsEndTheSessionCleanly) {
  struct Case {
    const char* name;
    int signal;
    bool in_the_form;
  };
  for (const Case& c :
       {Case{"SIGHUP in the form", SIGHUP, true}, Case{"SIGTERM at the menu", SIGTERM, false}}) {
    SCOPED_TRACE(c.name);
    test_support::ScratchDirectory directory;
    directory.Write("app.cfg", kConfig);
    directory.Write("STRINGS.DAT", TestPromptFile());
    directory.Write("DOOR.SYS", TestDoorSys("GR"));
    RemoteCaller door;
    ASSERT_TRUE(door.Start(e2e::SuiteProgram("tarselapp"), directory.Path())) << door.Error();
    ASSERT_TRUE(door.WaitForScreen("[key]")) << door.Screen();
    door.Type(" ");
    ASSERT_TRUE(door.WaitForScreen("Choice:")) << door.Screen();
    if (c.in_the_form) {
      door.Type("a");
      ASSERT_TRUE(door.WaitForScreen("Apply?")) << door.Screen();
      door.Type("\r");
      ASSERT_TRUE(door.WaitForScreen("Name:")) << door.Screen();
      door.Type("Jane\rjd\r");
      ASSERT_TRUE(door.WaitForScreen("Email?")) << door.Screen();
    }
    const auto sent = SteadyClock::now();
    ::kill(door.Pid(), c.signal);
    EXPECT_EQ(door.WaitForExit(), 0);
    // Within the bound a BBS gives (the shortest waits 250 ms before it kills), on a busy machine.
    EXPECT_LT(SteadyClock::now() - sent, 2s);
    EXPECT_FALSE(directory.Exists("APPS.TXT"));
    // The caller's attributes are reset last, as at every end of the session.
    EXPECT_TRUE(door.Received().ends_with("\x1b[0m"));
  }
}

// A caller whose program has stopped taking what arrives: the door's next output finds the line
// broken (no SIGPIPE ends the door), and the session ends as after a hang-up.
TEST_F(RemoteCallerTest, ALineThatNoLongerTakesOutputIsALostCarrier) {
  Prepare("GR");
  ASSERT_TRUE(Start()) << door_.Error();
  ASSERT_EQ(ToTheMenu(), "");
  door_.StopReading();
  door_.Type("a");  // the apply screen goes out
  EXPECT_EQ(door_.WaitForExit(), 0);
}

// A sysop's terminal that nobody reads (a BBS console nobody drains) takes a few kilobytes and then
// nothing: the caller is served all the same, and the local screen catches up when it can.
TEST_F(RemoteCallerTest, ALocalTerminalThatNobodyReadsDoesNotHoldTheCallerUp) {
  Prepare("GR");
  ASSERT_TRUE(Start(RemoteCaller::SysopConsole::kUnreadTerminal)) << door_.Error();
  ASSERT_EQ(ToTheMenu(), "");
  ASSERT_EQ(Apply("Jane Q. Doe"), "");
  EXPECT_EQ(Quit(), 0) << door_.Screen();
  EXPECT_NE(directory_.Read("APPS.TXT").find(" real name: Jane Q. Doe\r\n"), std::string::npos);
}

// The trial by telnet: a door told to wait for its caller (listen:PORT) says on its local screen
// where it waits, and once the caller is in, the session's screen starts without that line.
TEST_F(RemoteCallerTest, ADoorThatListensShowsWhereItWaitsOnItsLocalScreen) {
  Prepare("GR");
  const uint16_t port = door_test::FreeLoopbackPort();
  ASSERT_TRUE(door_.Start(e2e::SuiteProgram("tarselapp"), directory_.Path(),
                          RemoteCaller::SysopConsole::kTerminal, "listen:" + std::to_string(port)))
      << door_.Error();
  const std::string waiting = "Waiting for a caller on 127.0.0.1:" + std::to_string(port) + " ...";
  ASSERT_TRUE(door_.WaitForSysopScreen(waiting)) << door_.SysopScreen().Text();

  door_test::OwnedFd caller = door_test::ConnectLoopback(port);
  ASSERT_GE(caller.get(), 0);
  ASSERT_TRUE(door_.WaitForSysopScreen("[key]")) << door_.SysopScreen().Text();
  EXPECT_EQ(door_.SysopScreen().Text().find("Waiting for a caller"), std::string::npos)
      << door_.SysopScreen().Text();
  caller.Close();
  EXPECT_EQ(door_.WaitForExit(), 0);
}

}  // namespace
