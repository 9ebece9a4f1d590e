#include "door/door_start.h"

#include <gtest/gtest.h>

#include "door/door_config.h"
#include "door/door_session.h"
#include "door/idle_limit.h"
#include "door/key_wait.h"
#include "door/output_writer.h"
#include "door/start_error.h"
#include "door/status_line.h"
#include "tests/door/port_variables.h"
#include "tests/door/session_fixture.h"

namespace door_test {
namespace {

using door::Session;

class DoorStartTest : public SessionTest {};

// What a program finds at load, whatever an earlier session in the same process left behind.
TEST_F(DoorStartTest, TheLoadTimeInitialisationGivesTheSessionItsLoadValues) {
  // The values set here differ from the load values checked below, so a field that the
  // initialisation skipped would show.
  Session.ProgramTitle = "left from before";
  Session.NodeNumber = 9;
  Session.ConfigFileName = "other.cfg";
  // With the flag left up, GetKey further down would return this 'x' and not the 'k' that is
  // typed.
  Session.PendingKey = 'x';
  Session.KeyPending = true;
  door::LocalEmulation().Write("\x1b[1;32m\x1b[");  // green, bold, a sequence half received
  // Attribute 0x07 is not the 0x0F expected below, so the console's own colour has to be set again
  // too.
  console.GetScreen().SetAttribute(0x07);

  door::DoorLoadInit();

  // The record is zero-filled but for its load values.
  EXPECT_EQ(Session.ProgramTitle, "");
  EXPECT_EQ(Session.NodeNumber, 0);
  EXPECT_FALSE(Session.LocalMode);
  EXPECT_EQ(Session.PortNumber, 1);
  // Text through the emulation shows white on black, as does the console's own.
  EXPECT_EQ(console.GetScreen().Attribute(), 0x0F);
  // If the half sequence were still held, this "e" would be taken as part of it and would not
  // appear at the top left.
  door::LocalEmulation().Write("e");
  EXPECT_EQ(console.GetScreen().At(1, 1).character, 'e');
  EXPECT_EQ(console.GetScreen().At(1, 1).attribute, 0x0F);
  // No key is held back: the next key is one typed.
  console.Keys().Add("k");
  EXPECT_EQ(door::GetKey(), 'k');
  // The status line's colours, yellow on magenta.
  Session.UserName = "Ann";
  Session.StatusRedraw = true;
  door::DrawStatusLine();
  // The background is in the high four bits and the foreground in the low ones: 5 * 16 + 14 is
  // 0x5E.
  EXPECT_EQ(console.GetScreen().At(1, 25).attribute, 5 * 16 + 14);
  // A program that sets no configuration file reads door.cfg.
  EXPECT_EQ(Run(door::DoorStart), 1);
  // The test writes no configuration file, so the start fails and names the file it wanted. The
  // "e" stands on row 1, which puts the message on row 2.
  EXPECT_NE(console.RowText(2).find("\"door.cfg\""), std::string::npos) << console.RowText(2);
}

// The idle limit of five minutes counts from the load until the first wait for a key.
TEST_F(DoorStartTest, TheIdleLimitCountsFromTheLoad) {
  // 299 seconds, one short of the limit of 300.
  clock.Advance(299000);
  // Looking for a key is not a wait for one: the count goes on from the load, and one more second
  // is enough to reach the limit.
  EXPECT_FALSE(door::KeyWaitingRaw());
  EXPECT_EQ(Run([] { door::CheckIdle(); }), 0);
  EXPECT_EQ(console.RowText(2), "");  // not yet
  clock.Advance(1000);
  // Running into the idle limit ends the program with exit code 0 as well, so only the text on the
  // screen tells the two checks apart.
  EXPECT_EQ(Run([] { door::CheckIdle(); }), 0);
  EXPECT_NE(console.RowText(2).find("No activity in 5 minutes - quitting!"), std::string::npos);
}

// The exit handler is a plain function without captures, so it reports through a variable outside
// the test, which the test clears before its run.
bool earlier_handler_ran = false;
void EarlierHandler() {
  earlier_handler_ran = true;
}

TEST_F(DoorStartTest, LocalSessionStartsWithoutAnyPortCallAndHandsTheExitChainOn) {
  WriteConfig("LOCAL");
  // Enter alone at the name prompt of the local log-in accepts the name from the configuration.
  console.Keys().Add("\r");
  // Text on row 20 and a hidden cursor are left as if by an earlier program. The start has to
  // clear the one, and by the end the cursor has to show again.
  console.GetScreen().MoveCursor(1, 20);
  console.GetScreen().Write("left on the screen");
  console.GetScreen().SetCursorShape(platform::CursorShape::kHidden);
  earlier_handler_ran = false;
  platform::ExitProc = EarlierHandler;

  int code = Run([&] {
    door::DoorStart();
    // DoorStart keeps the handler it found and puts its own in front. This can be seen only while
    // the session runs, since the chain is used up afterwards and ExitProc is null.
    EXPECT_EQ(Session.PreviousExitHandler, EarlierHandler);
    EXPECT_EQ(platform::ExitProc, door::DoorExitHandler);
    clock.Advance(5000);
  });

  EXPECT_EQ(code, 0);
  EXPECT_TRUE(earlier_handler_ran);
  EXPECT_EQ(platform::ExitProc, nullptr);
  EXPECT_TRUE(port.calls.empty());
  EXPECT_EQ(console.GetScreen().Shape(), platform::CursorShape::kUnderline);

  EXPECT_TRUE(Session.LocalMode);
  // A local session has no port, which the record shows as -1; ports themselves count from 0.
  EXPECT_EQ(Session.PortNumber, -1);
  EXPECT_TRUE(Session.ChatAllowed);
  EXPECT_EQ(Session.MaxMinutes, 999);
  EXPECT_EQ(Session.NodeNumber, 1);
  EXPECT_EQ(Session.UserName, "John Smith");
  EXPECT_EQ(Session.UserFirstName, "JOHN");
  // The drop-file step gives the last name in capitals, "SMITH". By the end of the start it is in
  // lower case, while the first name stays in capitals.
  EXPECT_EQ(Session.UserLastName, "smith");
  // The session's minutes count from its start, the idle time from the end of the start (5 s
  // before its end here).
  EXPECT_EQ(door::MinutesUsed(), 0);
  EXPECT_EQ(door::IdleSeconds(), 5);
  // A local log-in has ANSI: the status colour becomes the first text colour.
  EXPECT_TRUE(Session.Graphics);
  EXPECT_EQ(Session.CurFore, 14);
  EXPECT_EQ(Session.CurBack, 0);
  EXPECT_EQ(Session.LineCount, 1);
  EXPECT_TRUE(Session.TimeLimitOn);
  EXPECT_EQ(Session.MinMinutesLeft, 1);
  EXPECT_FALSE(Session.StatusRedraw);

  const platform::Screen& screen = console.GetScreen();
  EXPECT_EQ(console.RowText(20), "");
  // The text window ends at row 24, which keeps scrolling text off the status line on row 25.
  EXPECT_EQ(screen.WindowTop(), 1);
  EXPECT_EQ(screen.WindowBottom(), 24);
  EXPECT_EQ(screen.WindowLeft(), 1);
  EXPECT_EQ(screen.WindowRight(), 80);
  EXPECT_EQ(console.RowText(25).substr(0, 8), " Node #1");
}

TEST_F(DoorStartTest, RemoteAnsiCallerGetsTheStartColoursAndTheResetAtTheEnd) {
  WriteConfig("DOOR.SYS");
  WriteLines("DOOR.SYS", DoorSysLines({{1, "COM2:"}, {20, "GR"}}));

  int code = Run([&] {
    door::DoorStart();
    // These checks come before the exit handler adds its own calls. Foreground and background go
    // out as two separate sends.
    EXPECT_EQ(port.CallsBesidesPolls(),
              (std::vector<std::string>{"PortOpen", "PortSend", "PortSend"}));
    EXPECT_EQ(Session.CurFore, 14);
    EXPECT_TRUE(Session.Graphics);
    EXPECT_FALSE(Session.LocalMode);
    EXPECT_EQ(Session.PortNumber, 1);
  });

  EXPECT_EQ(code, 0);
  // Colour 14 is sent as bold (1) with yellow (33), and colour 0 as a black background (40). The
  // last send is the reset, which comes from the end of the session.
  EXPECT_EQ(port.sends, (std::vector<std::string>{"\x1b[1;33m", "\x1b[40m", "\x1b[0m"}));
  // The order matters at the end: the line is drained after the reset is sent and before it is
  // closed, so the reset is not lost with the close.
  EXPECT_EQ(port.CallsBesidesPolls(),
            (std::vector<std::string>{"PortOpen", "PortSend", "PortSend", "PortSend", "PortDrain",
                                      "PortClose"}));
  // Dropping DTR would make a modem hang up; the caller stays on the line when the door ends.
  EXPECT_FALSE(port.dtr_dropped);
}

TEST_F(DoorStartTest, RemoteCallerWithoutAnsiGetsNothingDuringTheStart) {
  WriteConfig("DOOR.SYS");
  WriteLines("DOOR.SYS", DoorSysLines({{20, "NG"}}));

  int code = Run([&] {
    door::DoorStart();
    EXPECT_TRUE(port.sends.empty());
    // Without ANSI the foreground stays at 7, where the ANSI caller gets 14.
    EXPECT_EQ(Session.CurFore, 7);
    EXPECT_FALSE(Session.Graphics);
  });

  EXPECT_EQ(code, 0);
  // The reset at the end goes out even to a caller without ANSI.
  EXPECT_EQ(port.sends, (std::vector<std::string>{"\x1b[0m"}));
}

TEST_F(DoorStartTest, NoDriverIsFatalAndTheUnopenedLineIsLeftAlone) {
  WriteConfig("DOOR.SYS");
  WriteLines("DOOR.SYS", DoorSysLines());
  port.driver_present = false;

  int code = Run([] { door::DoorStart(); });

  EXPECT_EQ(code, 1);
  // The failed open is the one call made: no reset, drain or close follows on a line that was not
  // opened.
  EXPECT_EQ(port.calls, (std::vector<std::string>{"PortOpen"}));
  const platform::Screen& screen = console.GetScreen();
  // A fatal message is followed by a line end, so it stands on the row above the cursor.
  int row = screen.AbsoluteCursorRow() - 1;
  EXPECT_EQ(console.RowText(row), "You need a FOSSIL DRIVER to run this DOOR!");
  // The mask leaves the foreground, 12 for light red, and ignores the background.
  EXPECT_EQ(screen.At(1, row).attribute & 0x0F, 12);
}

TEST_F(DoorStartTest, MissingDropFileIsReportedBeforeTheDriverIsTried) {
  WriteConfig("DOOR.SYS");

  int code = Run([] { door::DoorStart(); });

  EXPECT_EQ(code, 1);
  // The drop file is read before the port is opened, so a missing file leaves the port without a
  // single call.
  EXPECT_TRUE(port.calls.empty());
  EXPECT_EQ(console.RowText(console.GetScreen().AbsoluteCursorRow() - 1),
            "HEY! DOOR.SYS Can't be opened for input!");
}

TEST_F(DoorStartTest, MinutesAllowedIsBoundedByMaxMinutesAndNodeZeroBecomesOne) {
  struct Case {
    std::string minutes;
    int16_t expected;
  };
  // The bound works from above only: 1440 becomes 999, while -5 passes unchanged. The drop-file
  // step takes 1440 from a DORINFO file as it stands, so the cut has to come from the start.
  const Case cases[] = {{"1440", 999}, {"999", 999}, {"30", 30}, {"-5", -5}};
  WriteConfig("DORINFO.DEF");
  platform::SetCommandLine(std::vector<std::string>{"/N0"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minutes);
    WriteLines("DORINFO1.DEF", DorinfoLines({{12, c.minutes}}));
    // Each case begins from the load values and not from the minutes and node of the case before.
    door::DoorLoadInit();
    Run([&] {
      door::DoorStart();
      EXPECT_EQ(Session.MinutesAllowed, c.expected);
      EXPECT_EQ(Session.NodeNumber, 1);
    });
  }
}

TEST_F(DoorStartTest, AConfigurationErrorEndsWithExitCodeOneAndSendsNothing) {
  WriteConfig("NONE");
  WriteLines("DOOR.SYS", DoorSysLines());

  int code = Run([] { door::DoorStart(); });

  EXPECT_EQ(code, 1);
  // The load value is false, so the start has turned local mode on before the configuration error
  // ends it.
  EXPECT_TRUE(Session.LocalMode);
  EXPECT_TRUE(port.calls.empty());
  // The two lines of the screen stay on the sysop's terminal after the end.
  const std::string& kept = console.KeptAfterEnd();
  // An ASSERT, since the text is split at this line end next.
  ASSERT_NE(kept.find("\r\n"), std::string::npos) << kept;
  const std::string first = kept.substr(0, kept.find("\r\n"));
  EXPECT_EQ(kept, first + "\r\n" + kept.substr(first.size() + 2));
  EXPECT_TRUE(kept.ends_with("\r\n")) << kept;
  // The first kept line has to equal a whole row of the text area, which shows that the kept text
  // is what the screen held. Row 25 belongs to the status line and is left out.
  bool shown = false;
  for (int row = 1; row <= 24; ++row) shown |= console.RowText(row) == first;
  EXPECT_TRUE(shown) << first;
}

// A local session is the sysop at the console: without a terminal for its keys and screen it ends
// before the log-in, saying so on standard error (whatever that is) and in the system log. A
// remote session needs none.
TEST_F(DoorStartTest, ALocalSessionNeedsTheConsoleOnATerminal) {
  struct Case {
    std::string what;
    std::string drop_file_type;
    std::vector<std::string> parameters;
    int exit_code;
  };
  // The second case shows that /L makes the session local although the configuration names
  // DOOR.SYS and the file is there.
  const Case cases[] = {
      {"LOCAL in the configuration", "LOCAL", {}, 1},
      {"/L", "DOOR.SYS", {"/L"}, 1},
      {"a remote session", "DOOR.SYS", {}, 0},
  };
  const std::string line =
      "a local session needs a terminal: standard input and standard output must both be one";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteConfig(c.drop_file_type);
    WriteLines("DOOR.SYS", DoorSysLines());
    platform::SetCommandLine(c.parameters);
    console.SetOnTerminal(false);
    // A key is ready, so a log-in that went ahead by mistake would fill in UserName and be noticed
    // below.
    console.Keys().Add("\r");
    // This also empties UserName, on which the "no log-in" check rests.
    door::DoorLoadInit();
    diagnostics.Clear();
    // With this set, FatalExit keeps its report off standard error because the sysop sees the
    // screen. The missing terminal is told there all the same, as the expectations below demand.
    diagnostics.error_on_shared_terminal = true;
    port.calls.clear();

    EXPECT_EQ(Run([] { door::DoorStart(); }), c.exit_code);

    const std::vector<std::string> told =
        c.exit_code == 1 ? std::vector<std::string>{line} : std::vector<std::string>{};
    EXPECT_EQ(diagnostics.system_log, told);
    EXPECT_EQ(diagnostics.standard_error, told);
    // The remote session reaches the port, and the refused local ones end before any call on it.
    EXPECT_EQ(port.calls.empty(), c.exit_code == 1);
    if (c.exit_code == 1) {
      EXPECT_EQ(Session.UserName, "") << "no log-in";
    }
  }
}

TEST_F(DoorStartTest, ExitHandlerRunsAfterARunTimeError) {
  WriteConfig("DOOR.SYS");
  WriteLines("DOOR.SYS", DoorSysLines({{20, "NG"}}));

  int code = Run([] {
    door::DoorStart();
    platform::RunError(101);
  });

  // The run-time error's number becomes the exit code, and the exit handler still resets, drains
  // and closes the line.
  EXPECT_EQ(code, 101);
  EXPECT_EQ(port.CallsBesidesPolls(),
            (std::vector<std::string>{"PortOpen", "PortSend", "PortDrain", "PortClose"}));
  EXPECT_EQ(port.Sent(), "\x1b[0m");
}

TEST_F(DoorStartTest, FatalExitShowsTheTextInLightRedBeepsWaitsAndEndsWithOne) {
  platform::Screen& screen = console.GetScreen();
  screen.MoveCursor(1, 5);
  screen.Write("before");
  // Blue background (1) and foreground 7. The message keeps the background and changes the
  // foreground to 12, which makes 0x17 into 0x1C.
  screen.SetAttribute(0x17);
  // Throws away bells counted so far, so that the four expected below come from FatalExit.
  screen.TakeBells();

  int code = Run([] { door::FatalExit("Something is wrong", "/srv/bbs/node1/DOOR.SYS"); });

  EXPECT_EQ(code, 1);
  EXPECT_EQ(console.RowText(5), "before");
  EXPECT_EQ(console.RowText(6), "Something is wrong");
  EXPECT_EQ(screen.At(1, 6).attribute, 0x1C);
  EXPECT_EQ(screen.AbsoluteCursorRow(), 7);
  EXPECT_EQ(screen.TakeBells(), 4);
  // Four pauses of 100 ms, as many as there are beeps, then one second to read the message.
  EXPECT_EQ(clock.Delays(), (std::vector<uint32_t>{100, 100, 100, 100, 1000}));
  EXPECT_TRUE(port.calls.empty());
  // The path given as the second argument is for the reports and does not appear in the text for
  // the screen.
  EXPECT_EQ(console.KeptAfterEnd(), "Something is wrong\r\n");
}

TEST_F(DoorStartTest, AStartUpErrorIsReportedOnceWhereEachReaderLooks) {
  struct Case {
    std::string what;
    std::vector<std::string> parameters;
    bool error_on_shared_terminal;
    bool on_standard_error, to_caller;
  };
  // The system log gets the line in all five cases. Standard error gets it unless it ends on a
  // terminal where the message is seen anyway, and standard output gets it when /Cstdio, in either
  // case of the letter, makes that the caller's line.
  const Case cases[] = {
      {"standard error into a log", {}, false, true, false},
      {"standard error on the sysop's screen", {}, true, false, false},
      {"a caller on standard I/O, standard error into a log", {"/cstdio"}, false, true, true},
      {"a caller on standard I/O, standard error on the caller's terminal",
       {"/Cstdio"},
       true,
       false,
       true},
      {"a caller elsewhere", {"/Cfd:3"}, true, false, false},
  };
  const std::string line = "/srv/bbs/node1/DOOR.SYS: HEY! DOOR.SYS Can't be opened for input!";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The test does not call ReadCommandLine, so the option has to take effect from the command
    // line itself. This matters for errors that come before the options are read.
    platform::SetCommandLine(c.parameters);
    diagnostics.Clear();
    diagnostics.error_on_shared_terminal = c.error_on_shared_terminal;

    EXPECT_EQ(Run([] {
                door::FatalExit("HEY! DOOR.SYS Can't be opened for input!",
                                "/srv/bbs/node1/DOOR.SYS");
              }),
              1);

    EXPECT_EQ(diagnostics.system_log, std::vector<std::string>{line});
    EXPECT_EQ(diagnostics.standard_error,
              c.on_standard_error ? std::vector<std::string>{line} : std::vector<std::string>{});
    // The caller sees the message, not where the file was looked for.
    EXPECT_EQ(diagnostics.standard_output,
              c.to_caller ? "\r\nHEY! DOOR.SYS Can't be opened for input!\r\n" : "");
  }
}

TEST_F(DoorStartTest, WithoutALineTheReportNamesTheSettingItLookedFor) {
  WriteConfig("DOOR.SYS");
  WriteLines("DOOR.SYS", DoorSysLines({{1, "COM2:"}}));
  port.driver_present = false;
  PortVariables no_variables;

  EXPECT_EQ(Run([] { door::DoorStart(); }), 1);

  // COM numbers count from 1 and the devices from 0, so COM2 is ttyS1.
  EXPECT_EQ(
      diagnostics.system_log,
      std::vector<std::string>{"COM2 (/dev/ttyS1): You need a FOSSIL DRIVER to run this DOOR!"});
}

// Anybody who may write to the door directory may put a link there under a name the door appends
// callers' texts to; its group may be meant to, so that is only said.
TEST_F(DoorStartTest, ADoorDirectoryEverybodyMayWriteToIsRefusedOneOfItsGroupIsReported) {
  struct Case {
    std::filesystem::perms mode;
    int exit_code;
    const char* reported;  // nullptr: nothing
  };
  using std::filesystem::perms;
  // The last octal digit decides on refusal: write is 2, which is in 7 and in 3 but not in 5. The
  // sticky bit of 01777 does not excuse the directory, and 0770 gives write to the group alone, so
  // it is reported and the session runs.
  const Case cases[] = {
      {perms(0700), 0, nullptr},
      {perms(0755), 0, nullptr},
      {perms(0770), 0, "the door directory's group may write to it"},
      {perms(0777), 1, "Every user may write to the door directory"},
      {perms(01777), 1, "Every user may write to the door directory"},
      {perms(0703), 1, "Every user may write to the door directory"},
  };
  WriteConfig("LOCAL");
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    diagnostics.Clear();
    port.calls.clear();
    std::filesystem::permissions(Directory(), c.mode);
    console.Keys().Add("\r");
    const int code = Run([] { door::DoorStart(); });
    // Restored before the checks, since the ASSERT below may leave the test and the directory must
    // not stay open to others.
    std::filesystem::permissions(Directory(), perms(0700));
    EXPECT_EQ(code, c.exit_code);
    if (c.reported == nullptr) {
      EXPECT_TRUE(diagnostics.system_log.empty());
      continue;
    }
    ASSERT_EQ(diagnostics.system_log.size(), 1u);
    const std::string& line = diagnostics.system_log[0];
    // Finding the path at position 0 means that the line begins with it.
    EXPECT_EQ(line.rfind(Directory().string() + ": ", 0), 0u) << line;
    EXPECT_NE(line.find(c.reported), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace door_test
