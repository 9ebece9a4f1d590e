#include "door/line/line_port.h"

#include <gtest/gtest.h>

#include <linux/sockios.h>
#include <sys/ioctl.h>

#include <atomic>
#include <functional>
#include <future>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "door/line/port_address.h"
#include "platform/lines/handed_line.h"
#include "tests/door/caller_ends.h"
#include "tests/support/fake_clock.h"

namespace door_test {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using door::LinePort;

LinePort PortAt(const std::string& address, uint16_t rate = 38400) {
  return LinePort(door::ParsePortAddress(address).value(), rate);
}

LinePort PortOn(int fd, const std::string& options = "") {
  return PortAt("fd:" + std::to_string(fd) + options);
}

// What the door receives from the caller, up to `count` bytes, sleeping on the port's descriptor
// between looks.
std::string DoorReceives(door::Port& port, size_t count, std::chrono::milliseconds timeout = 5s) {
  std::string bytes;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (bytes.size() < count && std::chrono::steady_clock::now() < deadline) {
    while (bytes.size() < count && port.PortCharReady()) bytes += port.PortReadChar();
    if (bytes.size() >= count || port.PollDescriptor() < 0) break;
    pollfd descriptor{port.PollDescriptor(), POLLIN, 0};
    ::poll(&descriptor, 1, 10);
  }
  return bytes;
}

// The records a sequenced-packet caller has received so far: one for each write of the door.
std::vector<size_t> RecordSizes(int fd) {
  std::vector<size_t> sizes;
  char buffer[65536];
  for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0;) {
    sizes.push_back(static_cast<size_t>(n));
  }
  return sizes;
}

// ---- sockets ----

struct WayCase {
  const char* what;
  std::string options;
  std::string caller_sends, door_receives;
  std::string door_sends, caller_receives;
};

void ExpectWayOnSocket(const WayCase& c) {
  SocketPair pair;
  LinePort port = PortOn(pair.door.get(), c.options);
  ASSERT_TRUE(port.PortOpen());
  WriteTo(pair.caller.get(), c.caller_sends);
  EXPECT_EQ(DoorReceives(port, c.door_receives.size()), c.door_receives);
  port.PortSend(c.door_sends);
  port.PortFlush();
  // The BBS negotiated on this connection: the door answers nothing, and sends nothing first.
  EXPECT_EQ(ReadFor(pair.caller.get(), c.caller_receives.size()), c.caller_receives);
  EXPECT_EQ(ReadWithin(pair.caller.get(), 50ms), "");
  port.PortClose();
}

TEST(LinePortSocketTest, AHandedOverSocketSpeaksTelnetUnlessRaw) {
  // FFh at the end of a full buffer, and two of them in a row.
  const std::string across(LinePort::kTransmitBufferSize - 1, 'x');
  const WayCase cases[] = {
      {"telnet, FFh where the buffer fills", "", "", "", across + "\xFF\xFFy",
       across + "\xFF\xFF\xFF\xFFy"},
      {"raw, FFh where the buffer fills", ",raw", "", "", across + "\xFF\xFFy",
       across + "\xFF\xFFy"},
      {"telnet", "", "\xFF\xFD\x18hi\r\n\xFF\xFF\r\0x"s, "hi\r\xFF\rx",
       "a\xFF"
       "b",
       "a\xFF\xFF"
       "b"},
      // Raw, all passes but the NUL of Enter.
      {"raw", ",raw", "\xFF\xFD\x18hi\r\n\xFF\xFF\r\0x"s, "\xFF\xFD\x18hi\r\n\xFF\xFF\rx",
       "a\xFF"
       "b",
       "a\xFF"
       "b"},
  };
  for (const WayCase& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectWayOnSocket(c);
  }
}

// The caller's terminal speaks UTF-8. Telnet's commands come out before the decoding, so one
// inside a character does not cut it; FFh doubling comes after the encoding, which leaves no FFh.
TEST(LinePortSocketTest, AUtf8CallerSeesTheGlyphsAndTypesPcCharacters) {
  const WayCase cases[] = {
      {"telnet", ",utf8", "\xE2\xFF\xF1\x95\x94\xC3\xA9\r\0\xFF\xFA\x1F\0\x50\0\x18\xFF\xF0z"s,
       "\xC9\x82\rz", "\xC9\xFF\x1b[1;33m\x01\r\n", "╔\u00A0\x1b[1;33m☺\r\n"},
      {"raw", ",raw,utf8", "\xC3\xA9\r\0\xFF\xFF"s, "\x82\r??", "\xC9\xFF\x1b[0m",
       "╔\u00A0\x1b[0m"},
  };
  for (const WayCase& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectWayOnSocket(c);
  }
}

TEST(LinePortSocketTest, OrdinaryCharactersGoOutInBlocksWhenTheDoorWaitsOrTheBufferIsFull) {
  SocketPair pair(SOCK_SEQPACKET);
  LinePort port = PortOn(pair.door.get());
  ASSERT_TRUE(port.PortOpen());

  port.PortSend("hello");
  EXPECT_TRUE(RecordSizes(pair.caller.get()).empty());
  port.PortFlush();
  EXPECT_EQ(RecordSizes(pair.caller.get()), std::vector<size_t>{5});
  port.PortFlush();
  EXPECT_TRUE(RecordSizes(pair.caller.get()).empty());

  constexpr size_t kBuffer = LinePort::kTransmitBufferSize;
  for (size_t i = 0; i < 2 * kBuffer + 100; ++i) port.PortSend("x");
  EXPECT_EQ(RecordSizes(pair.caller.get()), (std::vector<size_t>{kBuffer, kBuffer}));
  port.PortFlush();
  EXPECT_EQ(RecordSizes(pair.caller.get()), std::vector<size_t>{100});

  // A text longer than the buffer is no exception.
  port.PortSend(std::string(kBuffer + 10, 'y'));
  EXPECT_EQ(RecordSizes(pair.caller.get()), std::vector<size_t>{kBuffer});
  port.PortFlush();
  EXPECT_EQ(RecordSizes(pair.caller.get()), std::vector<size_t>{10});

  // What is still buffered at the end goes out before the line is given back.
  port.PortSend("\x1b[0m");
  port.PortClose();
  EXPECT_EQ(RecordSizes(pair.caller.get()), std::vector<size_t>{4});
}

TEST(LinePortSocketTest, BytesAlreadyTakenInCountAsBufferedInput) {
  SocketPair pair;
  LinePort port = PortOn(pair.door.get());
  ASSERT_TRUE(port.PortOpen());
  EXPECT_EQ(port.PortReadChar(), '\0');
  EXPECT_FALSE(port.HasBufferedInput());
  EXPECT_EQ(port.PollDescriptor(), pair.door.get());

  WriteTo(pair.caller.get(), "ab");
  ASSERT_EQ(DoorReceives(port, 1), "a");
  // "b" came with the same read: the descriptor has nothing more, the port still has it.
  pollfd descriptor{pair.door.get(), POLLIN, 0};
  EXPECT_EQ(::poll(&descriptor, 1, 0), 0);
  EXPECT_TRUE(port.HasBufferedInput());
  EXPECT_TRUE(port.PortCharReady());
  EXPECT_EQ(port.PortReadChar(), 'b');
  EXPECT_FALSE(port.HasBufferedInput());
  EXPECT_FALSE(port.PortCharReady());
}

TEST(LinePortSocketTest, TheCarrierIsLostWhenTheCallerGoes) {
  struct Case {
    const char* what;
    std::string sent_before;
    void (*go)(OwnedFd& caller);
  };
  const Case cases[] = {
      {"closes", "", [](OwnedFd& caller) { caller.Close(); }},
      {"closes with keys unread", "abc", [](OwnedFd& caller) { caller.Close(); }},
      {"stops sending", "", [](OwnedFd& caller) { ::shutdown(caller.get(), SHUT_WR); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SocketPair pair;
    LinePort port = PortOn(pair.door.get());
    ASSERT_TRUE(port.PortOpen());
    EXPECT_TRUE(port.PortCarrier());
    WriteTo(pair.caller.get(), c.sent_before);
    c.go(pair.caller);
    // Writing to a caller who has gone is no error and raises no signal.
    port.PortSend("late");
    port.PortFlush();
    EXPECT_FALSE(port.PortCarrier());
    // The keys that came before can still be read; then the line has ended and is not polled.
    EXPECT_EQ(DoorReceives(port, 10, 1s), c.sent_before);
    EXPECT_EQ(port.PollDescriptor(), -1);
    EXPECT_FALSE(port.PortCarrier());
    port.PortSend("later");
    port.PortDrain();
    port.PortClose();
  }
}

TEST(LinePortSocketTest, DroppingDtrShutsTheConnectionDown) {
  SocketPair pair;
  LinePort port = PortOn(pair.door.get());
  ASSERT_TRUE(port.PortOpen());
  port.PortDropDtr();
  EXPECT_TRUE(SeesEnd(pair.caller.get()));
  EXPECT_FALSE(port.PortCarrier());
  port.PortClose();
  // Shut down, but the BBS's descriptor is still its own to close.
  EXPECT_TRUE(IsOpen(pair.door.get()));
}

TEST(LinePortSocketTest, DrainReturnsOnlyWhenTheCallerHasTakenEverything) {
  SocketPair pair;
  LinePort port = PortOn(pair.door.get());
  ASSERT_TRUE(port.PortOpen());
  const std::string screen(100000, 'x');
  std::atomic<bool> caller_reading = false;
  std::string caller_got;
  std::thread caller([&] {
    std::this_thread::sleep_for(200ms);
    caller_reading = true;
    caller_got = ReadFor(pair.caller.get(), screen.size() + 4);
  });
  port.PortSend(screen);
  port.PortSend("\x1b[0m");
  port.PortDrain();
  const bool read_before_drain_ended = caller_reading;
  port.PortClose();
  caller.join();
  EXPECT_TRUE(read_before_drain_ended);
  EXPECT_EQ(caller_got, screen + "\x1b[0m");
}

TEST(LinePortSocketTest, WaitingForOutputGivesUpOnACallerWhoStoppedReading) {
  SocketPair pair;
  std::unique_ptr<platform::CallerLine> line =
      platform::AdoptCallerDescriptors(pair.door.get(), pair.door.get());
  ASSERT_NE(line, nullptr);
  ASSERT_EQ(line->WriteWaiting(std::string(10000, 'x')), 10000u);
  line->WaitUntilSent(100);
  int queued = 0;
  ASSERT_EQ(::ioctl(pair.door.get(), SIOCOUTQ, &queued), 0);
  EXPECT_GT(queued, 0);
}

TEST(LinePortSocketTest, AHandedOverDescriptorIsNeverClosed) {
  SocketPair pair;
  LinePort port = PortOn(pair.door.get());
  ASSERT_TRUE(port.PortOpen());
  port.PortSend("bye");
  port.PortClose();
  EXPECT_TRUE(IsOpen(pair.door.get()));
  EXPECT_EQ(ReadFor(pair.caller.get(), 3), "bye");
  EXPECT_FALSE(SeesEnd(pair.caller.get(), 50ms));
  // The BBS can go on with the connection.
  WriteTo(pair.caller.get(), "k");
  EXPECT_EQ(ReadFor(pair.door.get(), 1), "k");
}

TEST(LinePortSocketTest, ALineThatCannotBeHadIsNoDriver) {
  int closed_fd;
  {
    SocketPair pair;
    closed_fd = pair.door.get();
  }
  uint16_t refusing_port = FreeLoopbackPort();
  const std::string addresses[] = {
      "fd:" + std::to_string(closed_fd),
      "/nonexistent/ttyS0",
      "/dev/null",  // a device, but no terminal
      "tcp:127.0.0.1:" + std::to_string(refusing_port),
      "unix:/nonexistent/exec.sock",
      "unix:/tmp/" + std::string(120, 'x'),  // longer than a socket address holds
  };
  for (const std::string& address : addresses) {
    SCOPED_TRACE(address);
    LinePort port = PortAt(address);
    EXPECT_FALSE(port.PortOpen());
    // The other operations stay harmless.
    port.PortSend("x");
    port.PortFlush();
    EXPECT_FALSE(port.PortCarrier());
    EXPECT_FALSE(port.PortCharReady());
    EXPECT_EQ(port.PollDescriptor(), -1);
    port.PortDrain();
    port.PortDropDtr();
    port.PortClose();
  }
}

TEST(LinePortSocketTest, ATcpConnectionIsOwnedAndClosedAtTheEnd) {
  LoopbackListener bbs;
  LinePort port = PortAt("tcp:127.0.0.1:" + std::to_string(bbs.port));
  ASSERT_TRUE(port.PortOpen());
  OwnedFd door_socket = bbs.Accept();
  WriteTo(door_socket.get(), "\xFF\xFD\x18q\r\n");
  EXPECT_EQ(DoorReceives(port, 2), "q\r");
  port.PortSend("\xFF");
  port.PortFlush();
  EXPECT_EQ(ReadFor(door_socket.get(), 2), "\xFF\xFF");
  EXPECT_EQ(ReadWithin(door_socket.get(), 50ms), "");
  port.PortClose();
  EXPECT_TRUE(SeesEnd(door_socket.get()));
}

TEST(LinePortSocketTest, DrainingGivesUpAtOnceOnAConnectionTheCallerReset) {
  LoopbackListener bbs;
  LinePort port = PortAt("tcp:127.0.0.1:" + std::to_string(bbs.port) + ",raw");
  ASSERT_TRUE(port.PortOpen());
  OwnedFd caller = bbs.Accept();
  caller.Close();
  // The caller's system answers what arrives after the close with a reset.
  port.PortSend("\x1b[0m");
  port.PortFlush();
  ::poll(nullptr, 0, 50);
  const auto start = std::chrono::steady_clock::now();
  port.PortDrain();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
  port.PortClose();
}

TEST(LinePortSocketTest, AUnixSocketConnectionSpeaksTelnetUnlessRawAndIsClosedAtTheEnd) {
  struct Case {
    std::string suffix;
    std::string received, echoed;
  };
  const Case cases[] = {{"", "q\r", "\xFF\xFF"}, {",raw", "\xFF\xFD\x18q\r\n", "\xFF"}};
  for (const Case& c : cases) {
    SCOPED_TRACE("unix:PATH" + c.suffix);
    UnixListener bbs;
    LinePort port = PortAt("unix:" + bbs.path + c.suffix);
    ASSERT_TRUE(port.PortOpen());
    OwnedFd door_socket = bbs.Accept();
    WriteTo(door_socket.get(), "\xFF\xFD\x18q\r\n");
    EXPECT_EQ(DoorReceives(port, c.received.size()), c.received);
    port.PortSend("\xFF");
    port.PortFlush();
    EXPECT_EQ(ReadFor(door_socket.get(), c.echoed.size()), c.echoed);
    EXPECT_EQ(ReadWithin(door_socket.get(), 50ms), "");
    port.PortClose();
    EXPECT_TRUE(SeesEnd(door_socket.get()));
  }
}

TEST(LinePortSocketTest, AListeningDoorNegotiatesCharacterModeAndEcho) {
  const uint16_t tcp_port = FreeLoopbackPort();
  LinePort port = PortAt("listen:" + std::to_string(tcp_port));
  std::future<bool> opened = std::async(std::launch::async, [&] { return port.PortOpen(); });
  OwnedFd client = ConnectLoopback(tcp_port);
  ASSERT_GE(client.get(), 0);
  ASSERT_TRUE(opened.get());

  EXPECT_EQ(ReadFor(client.get(), 9), "\xFF\xFB\x01\xFF\xFB\x03\xFF\xFD\x03");
  // The client agrees, asks for a terminal type and offers its window size (twice each), then
  // types "q" and Enter.
  WriteTo(client.get(),
          "\xFF\xFD\x01\xFF\xFD\x03\xFF\xFB\x03"
          "\xFF\xFD\x18\xFF\xFB\x1F\xFF\xFD\x18\xFF\xFB\x1F"
          "q\r\0"s);
  EXPECT_EQ(DoorReceives(port, 2), "q\r");
  port.PortFlush();
  EXPECT_EQ(ReadFor(client.get(), 6), "\xFF\xFC\x18\xFF\xFE\x1F");
  EXPECT_EQ(ReadWithin(client.get(), 50ms), "");

  port.PortSend("\xFF");
  port.PortClose();
  EXPECT_EQ(ReadFor(client.get(), 2), "\xFF\xFF");
  EXPECT_TRUE(SeesEnd(client.get()));
}

TEST(LinePortSocketTest, TheDoorsOwnTelnetCommandsAreNotEncoded) {
  const uint16_t tcp_port = FreeLoopbackPort();
  LinePort port = PortAt("listen:" + std::to_string(tcp_port) + ",utf8");
  std::future<bool> opened = std::async(std::launch::async, [&] { return port.PortOpen(); });
  OwnedFd client = ConnectLoopback(tcp_port);
  ASSERT_GE(client.get(), 0);
  ASSERT_TRUE(opened.get());
  EXPECT_EQ(ReadFor(client.get(), 9), "\xFF\xFB\x01\xFF\xFB\x03\xFF\xFD\x03");
  WriteTo(client.get(), "\xFF\xFD\x18q");
  EXPECT_EQ(DoorReceives(port, 1), "q");
  port.PortSend("\xB0");
  port.PortFlush();
  EXPECT_EQ(ReadFor(client.get(), 6), "\xFF\xFC\x18░");
  port.PortClose();
}

TEST(LinePortSocketTest, APortInUseCannotBeListenedOn) {
  LoopbackListener other;
  LinePort port = PortAt("listen:" + std::to_string(other.port));
  EXPECT_FALSE(port.PortOpen());
}

// ---- standard input and output ----

// Puts `input` and `output` in place of standard input and output for the life of the object.
// Nothing may be printed meanwhile: the test's own output would go to the caller.
class StandardIoSwap {
 public:
  StandardIoSwap(int input, int output) : saved_input_(::dup(0)), saved_output_(::dup(1)) {
    ::dup2(input, 0);
    ::dup2(output, 1);
  }
  ~StandardIoSwap() {
    ::dup2(saved_input_.get(), 0);
    ::dup2(saved_output_.get(), 1);
  }

 private:
  OwnedFd saved_input_, saved_output_;
};

TEST(LinePortStdioTest, ACallerOnStandardIoIsServedAndStandardIoStaysOpen) {
  SocketPair pair;
  std::string door_got, caller_got;
  bool opened, stdin_open, stdout_open;
  {
    StandardIoSwap swap(pair.door.get(), pair.door.get());
    LinePort port = PortAt("stdio");
    opened = port.PortOpen();
    WriteTo(pair.caller.get(), "\xFF\xFB\x18k");
    door_got = DoorReceives(port, 1);
    port.PortSend("hi\xFF");
    port.PortFlush();
    caller_got = ReadFor(pair.caller.get(), 4);
    port.PortClose();
    stdin_open = IsOpen(0);
    stdout_open = IsOpen(1);
    WriteTo(1, "still");
  }
  EXPECT_TRUE(opened);
  EXPECT_EQ(door_got, "k");
  EXPECT_EQ(caller_got, "hi\xFF\xFF");
  EXPECT_TRUE(stdin_open);
  EXPECT_TRUE(stdout_open);
  EXPECT_EQ(ReadFor(pair.caller.get(), 5), "still");
}

TEST(LinePortStdioTest, OnPipesTheLineEndsWithTheInput) {
  int to_door[2], from_door[2];
  ASSERT_EQ(::pipe(to_door), 0);
  ASSERT_EQ(::pipe(from_door), 0);
  OwnedFd door_in(to_door[0]), caller_out(to_door[1]), caller_in(from_door[0]),
      door_out(from_door[1]);
  std::string door_got, caller_got;
  bool opened, carrier_before, carrier_after;
  {
    StandardIoSwap swap(door_in.get(), door_out.get());
    LinePort port = PortAt("stdio");
    opened = port.PortOpen();
    carrier_before = port.PortCarrier();
    WriteTo(caller_out.get(), "\xFF\r\n");  // no telnet on pipes
    door_got = DoorReceives(port, 3);
    port.PortSend("\xFF\n");
    port.PortFlush();
    caller_got = ReadFor(caller_in.get(), 2);
    // A reader that has gone takes nothing more, and raises no signal either.
    caller_in.Close();
    port.PortSend("lost");
    port.PortFlush();
    caller_out.Close();
    carrier_after = port.PortCarrier();
    port.PortClose();
  }
  EXPECT_TRUE(opened);
  EXPECT_TRUE(carrier_before);
  EXPECT_EQ(door_got, "\xFF\r\n");
  EXPECT_EQ(caller_got, "\xFF\n");
  EXPECT_FALSE(carrier_after);
}

// ---- serial devices, on a pseudo-terminal ----

TEST(LinePortDeviceTest, TheSessionRateSetsTheLineSpeed) {
  struct Case {
    uint16_t rate;
    speed_t speed;  // B0: the speed the line had
  };
  const Case cases[] = {
      {300, B300},
      {600, B600},
      {1200, B1200},
      {2400, B2400},
      {4800, B4800},
      {9600, B9600},
      {19200, B19200},
      {38400, B38400},
      {57600, B57600},
      // Rates without a byte of their own, and those above 57600 (115200 arrives as its low 16
      // bits, 49664): the line keeps its speed.
      {57601, B0},
      {65535, B0},
      {49664, B0},
      {14400, B0},
      {0, B0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    PseudoTerminal pty;
    termios found = pty.Settings();
    ::cfsetispeed(&found, B110);
    ::cfsetospeed(&found, B110);
    pty.Set(found);

    LinePort port = PortAt(pty.slave_path, c.rate);
    ASSERT_TRUE(port.PortOpen());
    const termios set = pty.Settings();
    const speed_t expected = c.speed == B0 ? B110 : c.speed;
    EXPECT_EQ(::cfgetospeed(&set), expected);
    EXPECT_EQ(::cfgetispeed(&set), expected);
    EXPECT_EQ(set.c_cflag & (CSIZE | PARENB | CSTOPB), static_cast<tcflag_t>(CS8));
    port.PortClose();
    const termios back = pty.Settings();
    EXPECT_EQ(::cfgetospeed(&back), B110);
  }
}

TEST(LinePortDeviceTest, TheLineIsRawWhileOpenAndPutBackWithoutHangUpOnClose) {
  PseudoTerminal pty;
  termios found = pty.Settings();
  found.c_lflag |= ECHO | ICANON | ISIG;
  found.c_iflag |= ICRNL;
  found.c_oflag |= OPOST | ONLCR;
  found.c_cflag |= HUPCL;
  pty.Set(found);
  ASSERT_EQ(pty.Settings().c_cflag & HUPCL, static_cast<tcflag_t>(HUPCL));

  LinePort port = PortAt(pty.slave_path);
  ASSERT_TRUE(port.PortOpen());
  const termios raw = pty.Settings();
  EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG), 0u);
  EXPECT_EQ(raw.c_iflag & ICRNL, 0u);
  EXPECT_EQ(raw.c_oflag & OPOST, 0u);
  EXPECT_EQ(raw.c_cflag & (CSIZE | PARENB | HUPCL), static_cast<tcflag_t>(CS8));

  // Every byte passes as it is, in both directions, and nothing is echoed by the line.
  WriteTo(pty.master.get(), "ab\r\x03\xFF");
  EXPECT_EQ(DoorReceives(port, 5), "ab\r\x03\xFF");
  EXPECT_EQ(ReadWithin(pty.master.get(), 50ms), "");
  port.PortSend("x\n\xFF");
  port.PortFlush();
  EXPECT_EQ(ReadFor(pty.master.get(), 3), "x\n\xFF");
  EXPECT_EQ(ReadWithin(pty.master.get(), 50ms), "");

  port.PortClose();
  const termios back = pty.Settings();
  EXPECT_EQ(back.c_lflag & (ECHO | ICANON | ISIG), static_cast<tcflag_t>(ECHO | ICANON | ISIG));
  EXPECT_EQ(back.c_iflag & ICRNL, static_cast<tcflag_t>(ICRNL));
  EXPECT_EQ(back.c_oflag & (OPOST | ONLCR), static_cast<tcflag_t>(OPOST | ONLCR));
  // HUPCL stays off: closing the device must not lower DTR under the caller.
  EXPECT_EQ(back.c_cflag & HUPCL, 0u);
}

TEST(LinePortDeviceTest, TheCarrierIsLostWhenTheOtherSideCloses) {
  PseudoTerminal pty;
  LinePort port = PortAt(pty.slave_path);
  ASSERT_TRUE(port.PortOpen());
  EXPECT_TRUE(port.PortCarrier());
  pty.master.Close();
  EXPECT_FALSE(port.PortCarrier());
  EXPECT_FALSE(port.PortCharReady());
  EXPECT_EQ(port.PollDescriptor(), -1);
  port.PortSend("late");
  port.PortDrain();
  port.PortClose();
}

TEST(LinePortDeviceTest, DroppingDtrOnALineWithoutModemControlIsHarmless) {
  PseudoTerminal pty;
  LinePort port = PortAt(pty.slave_path);
  ASSERT_TRUE(port.PortOpen());
  port.PortSend("before");
  port.PortFlush();
  port.PortDropDtr();
  // As after a modem's hang-up the door sees no carrier; the line itself is untouched.
  EXPECT_FALSE(port.PortCarrier());
  EXPECT_EQ(ReadFor(pty.master.get(), 6), "before");
  EXPECT_FALSE(SeesEnd(pty.master.get(), 50ms));
  port.PortSend("after");
  port.PortDrain();
  EXPECT_EQ(ReadFor(pty.master.get(), 5), "after");
  port.PortClose();
}

// ---- the caller's bytes on every kind of line ----

// A line of each kind that the caller's bytes may come on without a socket's telnet, or with
// telnet asked for by ",telnet".
enum class LineKind {
  kRawSocket,
  kRawTcpConnection,
  kStdioPipes,
  kStdioTerminal,
  kDevice,
  kTerminalDescriptor
};

// The descriptors of a line: the caller's ends and the door's end for its output.
struct LineEnds {
  int caller_in, caller_out, door_out;
};

// Runs `run` with the door's port on a line of `kind` (its address with `suffix`). Nothing may be
// checked inside `run` while standard I/O is swapped: results go out through its captures.
void OnLine(LineKind kind, const std::string& suffix,
            const std::function<void(LinePort&, const LineEnds&)>& run) {
  switch (kind) {
    case LineKind::kRawSocket: {
      SocketPair pair;
      LinePort port = PortOn(pair.door.get(), ",raw" + suffix);
      run(port, {pair.caller.get(), pair.caller.get(), pair.door.get()});
      break;
    }
    case LineKind::kRawTcpConnection: {
      LoopbackListener bbs;
      OwnedFd caller = ConnectLoopback(bbs.port);
      OwnedFd door = bbs.Accept();
      LinePort port = PortOn(door.get(), ",raw" + suffix);
      run(port, {caller.get(), caller.get(), door.get()});
      break;
    }
    case LineKind::kStdioPipes: {
      int to_door[2], from_door[2];
      if (::pipe(to_door) != 0 || ::pipe(from_door) != 0) break;
      OwnedFd door_in(to_door[0]), caller_out(to_door[1]), caller_in(from_door[0]),
          door_out(from_door[1]);
      StandardIoSwap swap(door_in.get(), door_out.get());
      LinePort port = PortAt("stdio" + suffix);
      run(port, {caller_in.get(), caller_out.get(), 1});
      break;
    }
    case LineKind::kStdioTerminal: {
      PseudoTerminal pty;
      OwnedFd slave(::open(pty.slave_path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
      StandardIoSwap swap(slave.get(), slave.get());
      LinePort port = PortAt("stdio" + suffix);
      run(port, {pty.master.get(), pty.master.get(), 1});
      break;
    }
    case LineKind::kDevice: {
      PseudoTerminal pty;
      LinePort port = PortAt(pty.slave_path + suffix);
      run(port, {pty.master.get(), pty.master.get(), -1});
      break;
    }
    case LineKind::kTerminalDescriptor: {
      PseudoTerminal pty;
      OwnedFd slave(::open(pty.slave_path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
      LinePort port = PortOn(slave.get(), suffix);
      run(port, {pty.master.get(), pty.master.get(), slave.get()});
      break;
    }
  }
}

struct Traffic {
  std::string door_got, caller_got;
};

// The caller sends `reads` one after the other, each only once the door has taken what the one
// before it gave (`expected` of each read, so a CR and its NUL come in two reads); then the door
// sends `door_sends`.
Traffic Exchange(LineKind kind, const std::string& suffix,
                 const std::vector<std::pair<std::string, std::string>>& reads,
                 const std::string& door_sends, size_t caller_count) {
  Traffic traffic;
  OnLine(kind, suffix, [&](LinePort& port, const LineEnds& ends) {
    if (!port.PortOpen()) return;
    for (const auto& [sent, expected] : reads) {
      WriteTo(ends.caller_out, sent);
      traffic.door_got += DoorReceives(port, expected.size());
    }
    port.PortSend(door_sends);
    port.PortFlush();
    traffic.caller_got = ReadFor(ends.caller_in, caller_count);
    traffic.caller_got += ReadWithin(ends.caller_in, 50ms);
    port.PortClose();
  });
  return traffic;
}

struct LineCase {
  const char* what;
  LineKind kind;
};

const LineCase kLinesWithoutTelnet[] = {
    {"a raw socket", LineKind::kRawSocket},
    {"standard I/O on pipes", LineKind::kStdioPipes},
    {"standard I/O on a terminal", LineKind::kStdioTerminal},
    {"a device", LineKind::kDevice},
    {"a descriptor of a terminal", LineKind::kTerminalDescriptor},
};

TEST(LinePortLinesTest, WithoutTelnetTheNulOfACrNulIsDroppedAlsoAcrossReads) {
  for (const LineCase& line : kLinesWithoutTelnet) {
    SCOPED_TRACE(line.what);
    const Traffic traffic = Exchange(
        line.kind, "", {{"a\r\0b\0\r"s, "a\rb\0\r"s}, {"\0\xFF\r\n"s, "\xFF\r\n"}}, "x\xFF", 2);
    EXPECT_EQ(traffic.door_got, "a\rb\0\r\xFF\r\n"s);
    EXPECT_EQ(traffic.caller_got, "x\xFF");
  }
}

// The BBS relays the caller's raw telnet stream (as on a pseudo-terminal): window size, Enter as
// CR NUL and CR LF, FFh as IAC IAC, all as on a socket; nothing is answered.
TEST(LinePortLinesTest, WithTelnetEveryLineTakesTheCommandsOutAsASocketDoes) {
  const LineCase lines[] = {
      {"standard I/O on pipes", LineKind::kStdioPipes},
      {"standard I/O on a terminal", LineKind::kStdioTerminal},
      {"a device", LineKind::kDevice},
      {"a descriptor of a terminal", LineKind::kTerminalDescriptor},
  };
  for (const LineCase& line : lines) {
    SCOPED_TRACE(line.what);
    const Traffic traffic = Exchange(
        line.kind, ",telnet",
        {{"\xFF\xFA\x1F\0\x50\0\x18\xFF\xF0hi\r"s, "hi\r"}, {"\0\xFF\xFF\r\nP"s, "\xFF\rP"}},
        "a\xFF", 3);
    EXPECT_EQ(traffic.door_got, "hi\r\xFF\rP");
    EXPECT_EQ(traffic.caller_got, "a\xFF\xFF");
  }
}

// ---- a slow caller ----

// True when a byte read at the other end of a Unix-domain socket shows in what its line holds.
// A system whose socket monitoring interface does not answer (qemu-user) tells only of whole
// writes read.
bool SocketReadsShow() {
  SocketPair pair;
  std::unique_ptr<platform::CallerLine> line =
      platform::AdoptCallerDescriptors(pair.door.get(), pair.door.get());
  if (line == nullptr || line->WriteWaiting("xyz") != 3u) return false;
  const std::optional<int> before = line->HeldOutput();
  ReadFor(pair.caller.get(), 1);
  const std::optional<int> after = line->HeldOutput();
  return before && after && *after < *before;
}

// True, after saying so, for a Unix-domain socket on a system that does not show its reads: the
// slow reader's progress there shows only as whole writes read, and the case is left out.
bool SocketReadsHidden(LineKind kind) {
  if (kind != LineKind::kRawSocket || SocketReadsShow()) return false;
  std::cout << "a socket: left out, this system does not tell a socket's reads\n";
  return true;
}

// A caller on a 2400 bps modem takes 240 bytes a second.
constexpr size_t kModemCallerRate = 240;
constexpr int kStallSeconds = LinePort::kStallLimitMs / 1000;

// The caller takes the door's output at the modem's rate, second by second on the fake clock, for
// two minutes: the door hands the line what it takes and looks at the carrier each second, as its
// waits do. Then the caller stops reading, and the line loses its carrier a stall later. On TCP
// the caller's system tells of what its reader takes only when it opens its window again, on the
// loopback interface after a hundred kilobytes or so; meanwhile it answers the window's probes,
// and while it does the carrier stays, also once its reader has stopped.
TEST(LinePortSlowCallerTest, ACallerWhoKeepsTakingBytesKeepsTheCarrierHoweverSlowly) {
  struct Case {
    const char* what;
    LineKind kind;
    bool stopped_reader_loses_carrier;
  };
  const Case lines[] = {
      {"a socket", LineKind::kRawSocket, true},
      {"standard I/O on pipes", LineKind::kStdioPipes, true},
      {"a pseudo-terminal device", LineKind::kDevice, true},
      {"a TCP connection", LineKind::kRawTcpConnection, false},
  };
  for (const Case& line : lines) {
    SCOPED_TRACE(line.what);
    if (SocketReadsHidden(line.kind)) continue;
    test_support::FakeClock clock;
    test_support::ScopedClock current(clock);
    constexpr int kReadingSeconds = 120;
    bool opened = false;
    int seconds_read = 0;  // with the carrier kept
    int lost_after = 0;    // seconds from the caller's last read to the carrier's loss
    OnLine(line.kind, "", [&](LinePort& port, const LineEnds& ends) {
      if (!(opened = port.PortOpen())) return;
      port.PortSend(std::string(1 << 20, 'x'));
      while (seconds_read < kReadingSeconds &&
             ReadFor(ends.caller_in, kModemCallerRate).size() == kModemCallerRate) {
        clock.Advance(1000);
        port.PortFlush();
        if (!port.PortCarrier()) break;
        ++seconds_read;
      }
      while (lost_after <= kStallSeconds + 1 && port.PortCarrier()) {
        clock.Advance(1000);
        port.PortFlush();
        ++lost_after;
      }
      port.PortClose();
    });
    EXPECT_TRUE(opened);
    EXPECT_EQ(seconds_read, kReadingSeconds);
    if (line.stopped_reader_loses_carrier) {
      EXPECT_GE(lost_after, 1);
      EXPECT_LE(lost_after, kStallSeconds + 1);
    } else {
      EXPECT_GT(lost_after, kStallSeconds + 1);
    }
  }
}

// What a TCP connection's system holds of what was written on `fd`: not sent yet, or not
// acknowledged.
int TcpHeld(int fd) {
  int held = 0;
  ::ioctl(fd, SIOCOUTQ, &held);
  return held;
}

// Waits until the system holds less than `held` of what was written on `fd`; false on time-out.
bool TcpHeldFallsBelow(int fd, int held, std::chrono::milliseconds timeout = 5s) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (TcpHeld(fd) >= held) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    ::poll(nullptr, 0, 5);
  }
  return true;
}

// What the line's system sends on, or its reader takes, of what it holds counts as taken too, with
// no write of the door's in between: the door's last write was 31 s ago when it looks again.
// (A pseudo-terminal tells nothing of what it holds: there only the door's writes count.)
TEST(LinePortSlowCallerTest, WhatTheSystemSendsOnOfWhatItHoldsCountsAsTaken) {
  struct Case {
    const char* what;
    LineKind kind;
    size_t caller_takes;         // enough for the system to let go of some of what it holds
    bool carrier_a_stall_later;  // the caller's system answering for its reader keeps it
  };
  const Case cases[] = {
      {"a socket", LineKind::kRawSocket, 4096, false},
      // The caller's system opens its window again only once its reader has made room.
      {"a TCP connection", LineKind::kRawTcpConnection, 1 << 20, true},
      {"standard I/O on pipes", LineKind::kStdioPipes, 100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (SocketReadsHidden(c.kind)) continue;
    test_support::FakeClock clock;
    test_support::ScopedClock current(clock);
    bool opened = false, carrier_before = false, acknowledged = true, carrier_after_taking = false,
         carrier_a_stall_later = true;
    size_t taken = 0;
    OnLine(c.kind, "", [&](LinePort& port, const LineEnds& ends) {
      if (!(opened = port.PortOpen())) return;
      port.PortSend(std::string(8 << 20, 'x'));  // more than a TCP connection holds
      clock.Advance(LinePort::kStallLimitMs - 1000);
      carrier_before = port.PortCarrier();
      const bool tcp = c.kind == LineKind::kRawTcpConnection;
      const int held = tcp ? TcpHeld(ends.door_out) : 0;
      taken = ReadFor(ends.caller_in, c.caller_takes).size();
      // A TCP connection sends on and has it acknowledged in the background, in a moment.
      if (tcp) acknowledged = TcpHeldFallsBelow(ends.door_out, held);
      clock.Advance(2000);
      carrier_after_taking = port.PortCarrier();
      clock.Advance(LinePort::kStallLimitMs);
      carrier_a_stall_later = port.PortCarrier();
      port.PortClose();
    });
    EXPECT_TRUE(opened);
    EXPECT_TRUE(carrier_before);
    EXPECT_EQ(taken, c.caller_takes);
    EXPECT_TRUE(acknowledged);
    EXPECT_TRUE(carrier_after_taking);
    EXPECT_EQ(carrier_a_stall_later, c.carrier_a_stall_later);
  }
}

// At the end of the session the door sends what it still holds while the caller takes it, however
// slowly: the drain gives up only on a line that has taken nothing for LinePort::kDrainStallMs.
// The caller takes a little each 100 ms for longer than that, too little for the line to take a
// write of the door's meanwhile, then the rest at once. One line per test, as they take seconds.
struct SlowDrainCase {
  const char* name;
  LineKind kind;
  size_t caller_takes;  // each 100 ms
};

void PrintTo(const SlowDrainCase& c, std::ostream* out) {
  *out << c.name;
}

class LinePortSlowDrainTest : public ::testing::TestWithParam<SlowDrainCase> {};

TEST_P(LinePortSlowDrainTest, TheDrainGoesOnWhileTheCallerTakesBytes) {
  const SlowDrainCase& c = GetParam();
  if (c.kind == LineKind::kRawSocket && !SocketReadsShow()) {
    GTEST_SKIP() << "this system does not tell a socket's reads (its socket monitoring interface "
                    "does not answer, as under qemu-user)";
  }
  constexpr auto kSlowly = std::chrono::milliseconds(LinePort::kDrainStallMs + 500);
  const std::string screen(1 << 20, 'x');
  bool opened = false;
  std::string caller_got;
  std::chrono::steady_clock::duration drained{};
  OnLine(c.kind, "", [&](LinePort& port, const LineEnds& ends) {
    if (c.kind == LineKind::kStdioPipes) ::fcntl(ends.door_out, F_SETPIPE_SZ, 4096);
    if (!(opened = port.PortOpen())) return;
    std::thread caller([&] {
      const auto slow_until = std::chrono::steady_clock::now() + kSlowly;
      while (std::chrono::steady_clock::now() < slow_until) {
        caller_got += ReadFor(ends.caller_in, c.caller_takes);
        std::this_thread::sleep_for(100ms);
      }
      caller_got += ReadFor(ends.caller_in, screen.size() - caller_got.size());
    });
    const auto start = std::chrono::steady_clock::now();
    port.PortSend(screen);
    port.PortDrain();
    drained = std::chrono::steady_clock::now() - start;
    caller.join();
    port.PortClose();
  });
  EXPECT_TRUE(opened);
  EXPECT_GE(drained, kSlowly);
  EXPECT_EQ(caller_got.size(), screen.size());
  EXPECT_TRUE(caller_got == screen);
}

INSTANTIATE_TEST_SUITE_P(Lines, LinePortSlowDrainTest,
                         ::testing::Values(SlowDrainCase{"Socket", LineKind::kRawSocket, 300},
                                           // A pipe of one page.
                                           SlowDrainCase{"StdioPipes", LineKind::kStdioPipes, 100}),
                         [](const ::testing::TestParamInfo<SlowDrainCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace door_test
