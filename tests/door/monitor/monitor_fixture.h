// The stage of the monitor's tests: a door session on the test doubles (console in memory, fake
// clock, fake port) with its monitor open in a directory of the test's own, and watchers that
// connect to it from the test. The doubles' clock does not sleep: a door wait only hands the
// monitor the screen and then serves it, and the sockets deliver at once.
#pragma once

#include <stdlib.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "door/door_session.h"
#include "door/key_wait.h"
#include "door/monitor/monitor_directory.h"
#include "door/monitor/monitor_protocol.h"
#include "door/monitor/node_monitor.h"
#include "platform/lines/unix_socket.h"
#include "platform/system/descriptor_io.h"
#include "tests/door/scripted_door_session.h"
#include "tests/support/scratch_directory.h"

namespace monitor_test {

using door::monitor::FrameType;
using door::monitor::NodeInfo;
using door::monitor::ScreenPicture;

// A watcher as the test plays it: it connects to a node's socket, reads what the door has sent so
// far whenever asked, and types keys.
class TestWatcher {
 public:
  explicit TestWatcher(const std::string& path) : connection_(platform::ConnectTo(path)) {}

  bool Connected() const { return connection_.socket.IsOpen(); }
  int Descriptor() const { return connection_.socket.Descriptor(); }

  // Takes in everything that has arrived; the number of frames it held.
  int ReadArrived() {
    int frames = 0;
    for (;;) {
      std::string bytes;
      const platform::ReadOutcome outcome = platform::ReadWaiting(Descriptor(), bytes);
      if (outcome == platform::ReadOutcome::kEnded) closed_ = true;
      if (outcome != platform::ReadOutcome::kData) return frames;
      reader_.Feed(bytes);
      while (std::optional<door::monitor::Frame> frame = reader_.Next()) {
        ++frames;
        types.push_back(frame->type);
        if (frame->type == FrameType::kInfo) info = door::monitor::DecodeInfo(frame->payload);
        if (frame->type == FrameType::kRefused) {
          refusal = door::monitor::DecodeRefusal(frame->payload);
        }
        if (frame->type == FrameType::kPicture || frame->type == FrameType::kChanges) {
          EXPECT_TRUE(door::monitor::ApplyPicture(*frame, picture));
        }
      }
      EXPECT_FALSE(reader_.Broken());
    }
  }

  // Keys as a watcher sends them.
  void Type(std::string_view keys) {
    for (const std::string& frame : door::monitor::EncodeKeys(keys)) Send(frame);
  }
  // The frames are small: a socket that cannot take one at once is a fault of the test.
  void Send(std::string_view bytes) {
    EXPECT_EQ(platform::WriteWaiting(Descriptor(), bytes), bytes.size());
  }
  void Close() { connection_.socket.Close(); }

  // The door has closed its end (seen by the last ReadArrived).
  bool Closed() const { return closed_; }

  std::optional<NodeInfo> info;
  std::optional<door::monitor::Refusal> refusal;
  ScreenPicture picture;
  std::vector<FrameType> types;

 private:
  platform::ConnectResult connection_;
  door::monitor::FrameReader reader_ = door::monitor::FrameReader::FromDoor();
  bool closed_ = false;
};

class MonitorTest : public door_test::ScriptedDoorSession {
 protected:
  static constexpr int kNode = 3;

  void SetUp() override {
    ScriptedDoorSession::SetUp();
    // Short: a socket's path has room for 107 bytes.
    monitor_directory_ = scratch_.File("m");
    ::setenv("DOOR_MONITOR_DIR", monitor_directory_.c_str(), 1);
    door::monitor::EnableMonitor("door");
    StartSession(door_test::Line::kRemote, true);
    door::Session.NodeNumber = kNode;
  }
  void TearDown() override {
    door::monitor::CloseMonitor();
    ::unsetenv("DOOR_MONITOR_DIR");
    ScriptedDoorSession::TearDown();
  }

  std::string SocketPath() const {
    return door::monitor::NodeSocketPath(monitor_directory_, kNode);
  }
  const std::string& MonitorDirectory() const { return monitor_directory_; }

  // A door wait that finds nothing: the monitor is handed the screen and served.
  void DoorWaits() { door::WaitForInputUntil(clock.MonotonicMs()); }

  // The screen as a watcher would see it now.
  ScreenPicture DoorScreen() { return door::monitor::PictureOf(Screen()); }

 private:
  test_support::ScratchDirectory scratch_;
  std::string monitor_directory_;
};

}  // namespace monitor_test
