/*
 * Runs door::SessionPort over a real socket pair: the door's end goes in as an "fd:" line, and the
 * test plays the caller at the other end. The first three tests call the port directly, after
 * setting the variable and the session's port fields that PortOpen works from. The last two run
 * DoorStart inside Run, so drop files and parameters choose the line and the exit chain gives it
 * back. Two results recur: what each call leaves in Session.PortStatus, and that a descriptor
 * handed in stays open after the door is done.
 */
#include "door/session_port.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <thread>

#include "door/door_session.h"
#include "door/door_start.h"
#include "door/output_writer.h"
#include "tests/door/caller_ends.h"
#include "tests/door/port_variables.h"
#include "tests/door/session_fixture.h"

namespace door_test {
namespace {

using namespace std::chrono_literals;
using door::Session;

class SessionPortTest : public SessionTest {
 protected:
  // The base SetUp installs the fake port, so the real one has to replace it afterwards. The base
  // TearDown uninstalls it before the members below are destroyed.
  void SetUp() override {
    SessionTest::SetUp();
    door::InstallPort(&session_port);
  }

  PortVariables variables;
  door::SessionPort session_port;
  SocketPair pair;
};

TEST_F(SessionPortTest, TheLineOfTheSessionsPortIsOpenedAndTheStatusCallsLeaveTheirStatus) {
  variables.Set("DOOR_COM2", "fd:" + std::to_string(pair.door.get()));
  // PortNumber counts from 0 and the variables from 1, so 1 here selects DOOR_COM2.
  Session.PortNumber = 1;
  Session.PortRate = 38400;
  ASSERT_TRUE(session_port.PortOpen());
  EXPECT_EQ(Session.PortStatus, 0x23);

  // Each status call overwrites PortStatus, so every value has to be checked before the next call.
  EXPECT_FALSE(session_port.PortCharReady());
  EXPECT_EQ(Session.PortStatus, 0x00);
  EXPECT_EQ(session_port.PortReadChar(), '\0');
  EXPECT_EQ(Session.PortStatus, 0x00);
  EXPECT_TRUE(session_port.PortCarrier());
  EXPECT_EQ(Session.PortStatus, 0x80);

  WriteTo(pair.caller.get(), "k");
  // The byte may take a moment to arrive: up to 500 looks with a 10 ms poll between them, about
  // five seconds at most. The look that succeeds is the last call made, and its status is checked
  // below.
  for (int look = 0; look < 500 && !session_port.PortCharReady(); ++look) {
    pollfd descriptor{session_port.PollDescriptor(), POLLIN, 0};
    ::poll(&descriptor, 1, 10);
  }
  EXPECT_EQ(Session.PortStatus, 0x01);
  EXPECT_EQ(session_port.PortReadChar(), 'k');
  // A successful read leaves the byte itself as the status.
  EXPECT_EQ(Session.PortStatus, 'k');

  session_port.PortSend("hi");
  session_port.PortFlush();
  EXPECT_EQ(ReadFor(pair.caller.get(), 2), "hi");
  session_port.PortClose();
  // Closing the port must not close a descriptor it was handed; the pair still owns it.
  EXPECT_TRUE(IsOpen(pair.door.get()));
  pair.caller.Close();
}

TEST_F(SessionPortTest, ARateWithoutAByteOfItsOwnLeavesThePortStatusAsItWas) {
  variables.Set("DOOR_COM1", "fd:" + std::to_string(pair.door.get()));
  Session.PortNumber = 0;
  Session.PortRate = 14400;
  // A marker value: if PortOpen wrote any other status, it would show.
  Session.PortStatus = 0x5A;
  ASSERT_TRUE(session_port.PortOpen());
  EXPECT_EQ(Session.PortStatus, 0x5A);
  // The line serves the caller all the same.
  session_port.PortSend("hi");
  session_port.PortFlush();
  EXPECT_EQ(ReadFor(pair.caller.get(), 2), "hi");
  EXPECT_TRUE(session_port.PortCarrier());
  session_port.PortClose();
}

TEST_F(SessionPortTest, ALineThatIsNotThereIsNoDriver) {
  // A port of the loopback interface that nobody listens on: a socket bound but not listening.
  const int bound = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(bound, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(bound, reinterpret_cast<sockaddr*>(&address), length), 0);
  // The bind asked for port 0, so the kernel picked a free one, and getsockname reads it back. The
  // socket stays open until the cases are done, which keeps the number taken.
  ASSERT_EQ(::getsockname(bound, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::string closed_port = std::to_string(ntohs(address.sin_port));
  struct Case {
    const char* what;
    int16_t port_number;
    std::optional<std::string> variable;  // nothing: not set
    std::string why;                      // what OpenFailure tells the sysop
  };
  const Case cases[] = {
      {"a variable that names no line", 0, "modem", "names no caller's line"},
      {"a serial port the machine does not have", 4000, std::nullopt,
       "/dev/ttyS4000: No such file or directory"},
      {"a TCP port nobody listens on", 0, "tcp:127.0.0.1:" + closed_port,
       "connect to 127.0.0.1:" + closed_port + ": Connection refused"},
      {"a device that is not there", 0, "/dev/no-such-modem",
       "/dev/no-such-modem: No such file or directory"},
      {"a Unix-domain socket nobody listens on", 0, "unix:/nonexistent/door.sock",
       "connect to /nonexistent/door.sock: No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Port number 0 sets DOOR_COM1. The case without a variable uses 4000, so the settings of the
    // other cases don't reach it.
    if (c.variable) variables.Set(door::PortVariableName(c.port_number + 1), *c.variable);
    Session.PortNumber = c.port_number;
    Session.PortStatus = 0x11;
    EXPECT_FALSE(session_port.PortOpen());
    EXPECT_EQ(session_port.OpenFailure(), c.why);
    EXPECT_EQ(Session.PortStatus, 0x11);
    // After a failed open these calls must simply return, with no line to send to or wait for.
    session_port.PortSend("x");
    session_port.PortFlush();
    session_port.PortDrain();
    EXPECT_FALSE(session_port.PortCarrier());
    // poll ignores a negative descriptor, so -1 can go into a poll set.
    EXPECT_EQ(session_port.PollDescriptor(), -1);
    session_port.PortClose();
  }
  ::close(bound);
}

TEST_F(SessionPortTest, ADoor32SysHandleIsTheLineUnlessTheCOptionNamesAnother) {
  const std::string handle = std::to_string(pair.door.get());
  const std::string not_open = "999";
  // The screen says the FOSSIL message; the line for the sysop says what the door found instead.
  const std::string kCannotOpen = ": cannot open the caller's line: ";
  struct Case {
    std::string what, handle;
    std::vector<std::string> parameters;
    std::string reported;  // empty: the line opens
  };
  const Case cases[] = {
      {"the handle", handle, {}, ""},
      {"no handle",
       "-1",
       {},
       "DOOR32.SYS line 2 (fd:-1)" + kCannotOpen +
           "the BBS passed no socket (DOOR32.SYS line 2 is \"-1\"): give the caller's line with "
           "/C"},
      {"a descriptor that is not open",
       not_open,
       {},
       "DOOR32.SYS line 2 (fd:999)" + kCannotOpen + "descriptor 999 is not open"},
      {"/C where the handle is -1", "-1", {"/Cfd:" + handle}, ""},
      {"/C before the handle",
       handle,
       {"/Cfd:" + not_open},
       "/Cfd:999" + kCannotOpen + "descriptor 999 is not open"},
  };
  WriteConfig("DOOR32.SYS");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteLines("door32.sys",
               {"2", c.handle, "38400", "Board", "1", "Al", "al", "10", "60", "0", "1"}, "\n");
    platform::SetCommandLine(c.parameters);
    diagnostics.system_log.clear();
    // Clears what the previous case left in the session record before the new parameters and drop
    // file are read.
    door::DoorLoadInit();
    // The caller takes what the door sends, so that the end does not wait for it.
    std::thread caller;
    // Only a case whose line opens gets a reader; in the others the closing reset would never
    // arrive and the thread would have nothing to end on.
    if (c.reported.empty()) caller = std::thread([&] { ReadUntil(pair.caller.get(), "\x1b[0m"); });
    const int code = Run([] { door::DoorStart(); });
    if (caller.joinable()) caller.join();
    EXPECT_EQ(code, c.reported.empty() ? 0 : 1);
    EXPECT_EQ(diagnostics.system_log, c.reported.empty() ? std::vector<std::string>{}
                                                         : std::vector<std::string>{c.reported});
  }
  EXPECT_TRUE(IsOpen(pair.door.get()));
}

// A whole session on the line: the start colours, the door's text, and at the end the reset,
// last, with everything drained before the line is given back to the BBS, still open.
TEST_F(SessionPortTest, TheExitHandlerResetsDrainsAndLeavesTheCallersLineOpen) {
  WriteConfig("DOOR.SYS");
  WriteLines("DOOR.SYS", DoorSysLines({{1, "COM1:"}, {20, "GR"}}));
  variables.Set("DOOR_COM1", "fd:" + std::to_string(pair.door.get()));
  std::string caller_got;
  // The caller reads while the door runs, because 50000 bytes can be more than the pair holds and
  // the drain at exit needs someone taking them.
  std::thread caller([&] { caller_got = ReadUntil(pair.caller.get(), "\x1b[0m"); });

  int code = Run([&] {
    door::DoorStart();
    door::PipeWrite(std::string(50000, 'x'));
  });

  // The thread writes caller_got, so it must finish before the string is examined.
  caller.join();
  EXPECT_EQ(code, 0);
  // Guards the subtraction below, which would wrap around on a shorter string.
  ASSERT_GE(caller_got.size(), 4u);
  EXPECT_EQ(caller_got.substr(0, 12), "\x1b[1;33m\x1b[40m");
  EXPECT_EQ(caller_got.substr(caller_got.size() - 4), "\x1b[0m");
  // The colour sequences hold no 'x', so the count covers the door's text alone.
  EXPECT_EQ(std::count(caller_got.begin(), caller_got.end(), 'x'), 50000);
  EXPECT_TRUE(IsOpen(pair.door.get()));
  // An open descriptor is not enough: a shutdown would leave it open and still end the caller's
  // stream.
  EXPECT_FALSE(SeesEnd(pair.caller.get(), 10ms));
}

}  // namespace
}  // namespace door_test
