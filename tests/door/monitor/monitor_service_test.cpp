// The door's side of the monitor, with real sockets in a directory of the test's own: what a
// watcher is sent, what its keys do, and what the door does with watchers that misbehave.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cstdio>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "door/key_wait.h"
#include "door/line/line_port.h"
#include "door/line/port_address.h"
#include "door/monitor/monitor_service.h"
#include "door/output_writer.h"
#include "door/status_line.h"
#include "door/transmit_wait.h"
#include "platform/files/program_exit.h"
#include "tests/door/caller_ends.h"
#include "tests/door/monitor/monitor_fixture.h"
#include "tests/support/recorded_diagnostics.h"

namespace monitor_test {
namespace {

using namespace std::string_literals;
using door::Session;

class MonitorServiceTest : public MonitorTest {
 protected:
  // The monitor opened, its note (empty when it opened) returned.
  std::string Open() {
    test_support::RecordedDiagnostics diagnostics;
    door::monitor::OpenMonitor();
    std::string note;
    for (const std::string& line : diagnostics.standard_error) note += line + "\n";
    return note;
  }
};

TEST_F(MonitorServiceTest, TheSocketIsTheUsersAloneAndGoesAtTheEnd) {
  ASSERT_EQ(Open(), "");
  struct stat status;
  ASSERT_EQ(::stat(MonitorDirectory().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0700u);
  ASSERT_EQ(::stat(SocketPath().c_str(), &status), 0);
  EXPECT_TRUE(S_ISSOCK(status.st_mode));
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  door::monitor::CloseMonitor();
  EXPECT_NE(::stat(SocketPath().c_str(), &status), 0);
}

TEST_F(MonitorServiceTest, AWatcherIsGreetedWithTheNodeAndTheScreenAndThenSentWhatChanged) {
  ASSERT_EQ(Open(), "");
  door::MarkSessionStart();
  Session.MinutesAllowed = 45;
  Session.UserName = "ann caller";
  door::SendRaw("Choice: ");
  TestWatcher first(SocketPath()), second(SocketPath());
  ASSERT_TRUE(first.Connected() && second.Connected());
  clock.Advance(7000);
  DoorWaits();
  for (TestWatcher* watcher : {&first, &second}) {
    EXPECT_EQ(watcher->ReadArrived(), 2);
    ASSERT_TRUE(watcher->info);
    EXPECT_EQ(watcher->info->node, kNode);
    EXPECT_EQ(watcher->info->caller, "ann caller");
    EXPECT_EQ(watcher->info->minutes_left, 45);
    EXPECT_EQ(watcher->info->idle_seconds, 7u);
    EXPECT_EQ(watcher->types, (std::vector{FrameType::kInfo, FrameType::kPicture}));
    EXPECT_EQ(watcher->picture, DoorScreen());
  }

  door::SendRaw("a");
  DoorWaits();
  for (TestWatcher* watcher : {&first, &second}) {
    EXPECT_EQ(watcher->ReadArrived(), 1);
    EXPECT_EQ(watcher->types.back(), FrameType::kChanges);
    EXPECT_EQ(watcher->picture, DoorScreen());
  }
  DoorWaits();
  EXPECT_EQ(first.ReadArrived(), 0) << "nothing changed, nothing sent";

  // A watcher who leaves takes nothing with it.
  second.Close();
  door::SendRaw("b");
  DoorWaits();
  EXPECT_EQ(first.ReadArrived(), 1);
  EXPECT_EQ(first.picture, DoorScreen());
}

// The door's keyboard may have ended (standard input /dev/null): the watcher's keys still come,
// and go the local keys' way: Alt-C opens the chat, the keys typed in it reach the caller in the
// sysop's colour, Alt-C closes it.
TEST_F(MonitorServiceTest, TheWatchersKeysAreTheLocalKeyboard) {
  ASSERT_EQ(Open(), "");
  ASSERT_TRUE(console.Keys().Exhausted());
  TestWatcher watcher(SocketPath());
  watcher.Type("\0\x2E"s + "hi" + "\0\x2E"s + "Z");
  EXPECT_EQ(door::GetKey(), 'Z');
  EXPECT_FALSE(Session.KeyFromRemote);
  const std::string sent = Sent();
  EXPECT_NE(sent.find("You are now in CHAT"), std::string::npos) << sent;
  EXPECT_NE(sent.find("hi"), std::string::npos) << sent;
  EXPECT_NE(sent.find("Chat with ya later"), std::string::npos) << sent;
}

TEST_F(MonitorServiceTest, AWatcherThatSendsWhatIsNoKeysIsDropped) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::string keys = door::monitor::EncodeKeys("ok")[0];
  const Case cases[] = {
      {"a frame of the door's", door::monitor::EncodeInfo({1, 1, 1, "x"})},
      {"an unknown frame", "Z\x01\x00x"s},
      {"keys beyond their bound", "K\x00\x10"s + std::string(4096, 'k')},
      {"a 0 without its scan code", "K\x02\x00"s + "a\0"s},
  };
  ASSERT_EQ(Open(), "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWatcher watcher(SocketPath());
    watcher.Send(keys + c.bytes + keys);
    DoorWaits();
    watcher.ReadArrived();
    EXPECT_TRUE(watcher.Closed());
    // What came before the fault was taken; nothing after it.
    std::string taken;
    while (console.GetKeyboard().KeyByteWaiting()) taken += console.GetKeyboard().ReadKey();
    EXPECT_EQ(taken, "ok");
  }
}

// A watcher whose terminal has stopped reading: the door's waits go on at once, the frames it
// misses are not kept, and when it reads again it catches up with the whole screen.
TEST_F(MonitorServiceTest, AWatcherThatStopsReadingHoldsNothingUpAndCatchesUp) {
  ASSERT_EQ(Open(), "");
  TestWatcher slow(SocketPath()), reading(SocketPath());
  DoorWaits();
  int reading_frames = reading.ReadArrived();
  constexpr int kScreens = 300;  // each a whole picture, beyond what the socket holds
  for (int screen = 0; screen < kScreens; ++screen) {
    Screen().SetAttribute(static_cast<uint8_t>(screen));
    Screen().ClearWindow();
    DoorWaits();
    reading_frames += reading.ReadArrived();
  }
  EXPECT_EQ(reading_frames, 2 + kScreens) << "a watcher that reads misses nothing";
  EXPECT_EQ(reading.picture, DoorScreen());
  const int slow_frames = slow.ReadArrived();
  EXPECT_LT(slow_frames, 2 + kScreens);
  DoorWaits();  // the rest of what it was sent, then the screen as it is now
  slow.ReadArrived();
  EXPECT_EQ(slow.picture, DoorScreen());
  EXPECT_EQ(slow.types.back(), FrameType::kPicture);
}

TEST_F(MonitorServiceTest, TheEndOfTheSessionSendsTheLastScreenAndTheEnd) {
  ASSERT_EQ(Open(), "");
  TestWatcher watcher(SocketPath());
  DoorWaits();
  watcher.ReadArrived();
  Screen().Write("User Hung up!");
  door::monitor::CloseMonitor();
  watcher.ReadArrived();
  EXPECT_EQ(watcher.picture, DoorScreen());
  EXPECT_EQ(watcher.types.back(), FrameType::kEnded);
  EXPECT_TRUE(watcher.Closed());
  EXPECT_EQ(platform::ConnectTo(SocketPath()).outcome, platform::ConnectResult::Outcome::kNobody);
}

TEST_F(MonitorServiceTest, MoreWatchersThanItTakesAreTurnedAwayAndToldSo) {
  ASSERT_EQ(Open(), "");
  std::vector<std::unique_ptr<TestWatcher>> watchers;
  for (size_t i = 0; i <= door::monitor::MonitorService::kMaxWatchers; ++i) {
    watchers.push_back(std::make_unique<TestWatcher>(SocketPath()));
    DoorWaits();
  }
  for (size_t i = 0; i < watchers.size(); ++i) {
    watchers[i]->ReadArrived();
    const bool taken = i < door::monitor::MonitorService::kMaxWatchers;
    EXPECT_EQ(watchers[i]->info.has_value(), taken) << i;
    EXPECT_EQ(watchers[i]->Closed(), !taken) << i;
  }
  EXPECT_EQ(watchers.back()->types, std::vector{FrameType::kRefused}) << "told why, nothing else";
  EXPECT_EQ(watchers.back()->refusal, door::monitor::Refusal::kTooManyWatchers);
}

// Where no monitor can be had, the door says so in one line and runs without one.
TEST_F(MonitorServiceTest, AnUnsafeDirectoryOrALiveDoorOfTheNodeMeanNoMonitor) {
  ASSERT_EQ(::mkdir(MonitorDirectory().c_str(), 0700), 0);
  ASSERT_EQ(::chmod(MonitorDirectory().c_str(), 0777), 0);
  EXPECT_EQ(Open(),
            "node 3 runs without a monitor: other users may write to " + MonitorDirectory() + "\n");
  EXPECT_EQ(platform::ConnectTo(SocketPath()).outcome, platform::ConnectResult::Outcome::kNobody);

  ASSERT_EQ(::chmod(MonitorDirectory().c_str(), 0700), 0);
  platform::ListenResult live = platform::ListenAt(SocketPath());
  ASSERT_TRUE(live.listener);
  EXPECT_EQ(Open(),
            "node 3 runs without a monitor: another door of the node holds " + SocketPath() + "\n");
  SysopTypes("k");
  EXPECT_EQ(door::GetKey(), 'k') << "the door goes on without a monitor";
  EXPECT_EQ(platform::ConnectTo(SocketPath()).outcome, platform::ConnectResult::Outcome::kConnected)
      << "the live door's socket is left alone";
}

// A door killed outright leaves its socket file behind: nothing listens there, and the next door
// of the node takes the name. Anything else at the name is not touched.
TEST_F(MonitorServiceTest, ASocketLeftByADoorThatDiedIsReplaced) {
  ASSERT_EQ(::mkdir(MonitorDirectory().c_str(), 0700), 0);
  {
    door_test::OwnedFd dead(::socket(AF_UNIX, SOCK_STREAM, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", SocketPath().c_str());
    ASSERT_EQ(::bind(dead.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(dead.get(), 1), 0);
  }
  ASSERT_EQ(Open(), "");
  TestWatcher watcher(SocketPath());
  DoorWaits();
  watcher.ReadArrived();
  EXPECT_TRUE(watcher.info);
  door::monitor::CloseMonitor();

  door_test::OwnedFd(::open(SocketPath().c_str(), O_CREAT | O_WRONLY, 0600));
  EXPECT_EQ(Open(), "node 3 runs without a monitor: " + SocketPath() +
                        ": something other than a socket is there\n");
  struct stat status;
  ASSERT_EQ(::stat(SocketPath().c_str(), &status), 0);
  EXPECT_TRUE(S_ISREG(status.st_mode));
}

// The sysop's Alt-H from the watcher acts while the door waits for a caller who stopped reading.
TEST_F(MonitorServiceTest, AWatchersAltHHangsUpWhileTheCallerStopsReading) {
  door_test::SocketPair pair;
  const int small = 4096;
  ::setsockopt(pair.door.get(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  door::LinePort line(door::ParsePortAddress("fd:" + std::to_string(pair.door.get())).value(),
                      38400);
  ASSERT_TRUE(line.PortOpen());
  line.SetTransmitWait(door::WaitForTransmitRoom);
  door::InstallPort(&line);
  ASSERT_EQ(Open(), "");
  TestWatcher watcher(SocketPath());
  watcher.Type("\0\x23"s);
  const uint64_t start = clock.MonotonicMs();
  EXPECT_EQ(Run([] { door::SendRaw(std::string(1 << 20, 'x')); }), 0);
  EXPECT_LE(clock.MonotonicMs() - start, 3000u);
  EXPECT_TRUE(Session.HungUp);
  EXPECT_TRUE(ShowsHangUp());
  line.PortClose();
}

}  // namespace
}  // namespace monitor_test
