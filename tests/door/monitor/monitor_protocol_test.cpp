#include "door/monitor/monitor_protocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace door::monitor {
namespace {

using namespace std::string_literals;

// Every frame of `bytes`, fed in pieces of `piece` bytes, and whether the stream broke.
struct Read {
  std::vector<Frame> frames;
  bool broken = false;
};
Read ReadAll(FrameReader reader, const std::string& bytes, size_t piece) {
  Read read;
  for (size_t at = 0; at < bytes.size(); at += piece) {
    reader.Feed(std::string_view(bytes).substr(at, piece));
    while (std::optional<Frame> frame = reader.Next()) read.frames.push_back(*frame);
  }
  read.broken = reader.Broken();
  return read;
}

ScreenPicture PictureWith(std::initializer_list<std::pair<int, platform::Cell>> cells) {
  ScreenPicture picture;
  for (const auto& [at, cell] : cells) picture.cells[at] = cell;
  return picture;
}

TEST(MonitorProtocolTest, InfoGoesThroughWhole) {
  const NodeInfo cases[] = {
      {1, 60, 12, "john smith"},
      {255, -5, 70000, std::string(255, '\xDB')},
      {7, 0, 0, ""},
  };
  for (const NodeInfo& info : cases) {
    const Read read = ReadAll(FrameReader::FromDoor(), EncodeInfo(info), 1);
    ASSERT_EQ(read.frames.size(), 1u);
    ASSERT_EQ(read.frames[0].type, FrameType::kInfo);
    const std::optional<NodeInfo> decoded = DecodeInfo(read.frames[0].payload);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->node, info.node);
    EXPECT_EQ(decoded->minutes_left, info.minutes_left);
    EXPECT_EQ(decoded->idle_seconds, info.idle_seconds);
    EXPECT_EQ(decoded->caller, info.caller);
  }
}

TEST(MonitorProtocolTest, MalformedInfoIsRefused) {
  const std::string good = EncodeInfo({1, 60, 12, "ann"}).substr(3);
  const std::string cases[] = {
      "", good.substr(0, 7),                      // shorter than its fixed part
      "\x02"s + good.substr(1),                   // another protocol version
      good.substr(0, 8) + std::string(256, 'x'),  // a name longer than 255
  };
  for (const std::string& payload : cases) EXPECT_FALSE(DecodeInfo(payload)) << payload.size();
}

TEST(MonitorProtocolTest, PicturesBringTheWatcherUpToTheScreen) {
  ScreenPicture blank;
  ScreenPicture one_cell = PictureWith({{100, {'A', 0x1E}}});
  ScreenPicture scattered = PictureWith({{0, {'x', 7}}, {3, {'y', 7}}, {1999, {'z', 0x4F}}});
  scattered.cursor_column = 80;
  scattered.cursor_row = 25;
  scattered.cursor_hidden = true;
  ScreenPicture everything;
  for (platform::Cell& cell : everything.cells) cell = {0xB1, 0x13};
  struct Case {
    const char* name;
    const ScreenPicture* before;
    const ScreenPicture& now;
    FrameType sent;
  };
  const Case cases[] = {
      {"the first picture is whole", nullptr, one_cell, FrameType::kPicture},
      {"one cell changed", &blank, one_cell, FrameType::kChanges},
      {"cells apart and the cursor", &one_cell, scattered, FrameType::kChanges},
      {"every cell changed: the whole picture is shorter", &blank, everything, FrameType::kPicture},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string frame = EncodePicture(c.now, c.before);
    const Read read = ReadAll(FrameReader::FromDoor(), frame, 7);
    ASSERT_EQ(read.frames.size(), 1u);
    EXPECT_EQ(read.frames[0].type, c.sent);
    ScreenPicture watcher = c.before != nullptr ? *c.before : ScreenPicture{};
    ASSERT_TRUE(ApplyPicture(read.frames[0], watcher));
    EXPECT_EQ(watcher, c.now);
  }
  EXPECT_EQ(EncodePicture(scattered, &scattered), "") << "nothing changed, nothing sent";
  // One cell costs its run's header and the cell, beside the cursor: no whole picture.
  EXPECT_EQ(EncodePicture(one_cell, &blank).size(), 3u + 3u + 4u + 2u);
}

TEST(MonitorProtocolTest, MalformedPicturesLeaveThePictureAsItWas) {
  auto changes = [](std::string payload) { return Frame{FrameType::kChanges, std::move(payload)}; };
  const Frame cases[] = {
      changes(""),                                        // no cursor
      changes("\x00\x01\x00"s),                           // column 0
      changes("\x51\x01\x00"s),                           // column 81
      changes("\x01\x1A\x00"s),                           // row 26
      changes("\x01\x01\x02"s),                           // hidden neither 0 nor 1
      changes("\x01\x01\x00\x00\x00"s),                   // a run header cut short
      changes("\x01\x01\x00\x00\x00\x00\x00"s),           // a run of no cells
      changes("\x01\x01\x00\xCF\x07\x02\x00"s + "aAbB"),  // cells 1999 and 2000: beyond the last
      changes("\x01\x01\x00\x00\x00\x02\x00"s + "aA"),    // fewer cells than the run says
      // A good run before a bad one changes nothing either.
      changes("\x01\x01\x00\x00\x00\x01\x00"s + "aA" + "\x10\x27\x01\x00"s + "bB"),
      Frame{FrameType::kPicture, "\x01\x01\x00"s + std::string(3999, 'x')},  // a cell short
      Frame{FrameType::kInfo, "\x01\x01\x00"s},                              // no picture at all
  };
  for (const Frame& frame : cases) {
    ScreenPicture picture = PictureWith({{5, {'q', 0x07}}});
    const ScreenPicture before = picture;
    EXPECT_FALSE(ApplyPicture(frame, picture)) << testing::PrintToString(frame.payload);
    EXPECT_EQ(picture, before);
  }
}

TEST(MonitorProtocolTest, KeysTravelAsWholeKeysInBoundedFrames) {
  struct Case {
    const char* name;
    std::string keys;
  };
  const Case cases[] = {
      {"characters and extended keys", "ab\0\x2E"s + "c" + "\0\x23"s},
      {"a burst longer than one frame", std::string(1000, 'k')},
      // 255 characters and an extended key: its 0 may not end the first frame.
      {"an extended key at the cut", std::string(255, 'k') + "\0\x3B"s + "z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string stream;
    for (const std::string& frame : EncodeKeys(c.keys)) stream += frame;
    const Read read = ReadAll(FrameReader::FromWatcher(), stream, 5);
    ASSERT_FALSE(read.broken);
    std::string keys;
    for (const Frame& frame : read.frames) {
      EXPECT_LE(frame.payload.size(), kMaxKeysPayload);
      const std::optional<std::string> decoded = DecodeKeys(frame.payload);
      ASSERT_TRUE(decoded) << "a frame ends inside an extended key";
      keys += *decoded;
    }
    EXPECT_EQ(keys, c.keys);
  }
  EXPECT_FALSE(DecodeKeys("ab\0"s)) << "a 0 without its scan code";
  EXPECT_EQ(DecodeKeys("\0\0"s), "\0\0"s) << "a scan code may be any byte";
}

// A refusal says why; the one of a watcher's user is the empty frame the first doors sent for
// every refusal, and a reason this side does not know is still a refusal.
TEST(MonitorProtocolTest, ARefusalSaysWhy) {
  struct Case {
    Refusal why;
    std::string frame;
  };
  const Case cases[] = {
      {Refusal::kUserNotTaken, "R\x00\x00"s},
      {Refusal::kTooManyWatchers, "R\x01\x00W"s},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeRefusal(c.why), c.frame);
    const Read read = ReadAll(FrameReader::FromDoor(), c.frame, 1);
    ASSERT_EQ(read.frames.size(), 1u);
    EXPECT_EQ(read.frames[0].type, FrameType::kRefused);
    EXPECT_EQ(DecodeRefusal(read.frames[0].payload), c.why);
  }
  for (const char* unknown : {"X", "WW", "w"}) EXPECT_EQ(DecodeRefusal(unknown), std::nullopt);
}

TEST(MonitorProtocolTest, EachSideTakesOnlyItsOwnFramesWithinItsBound) {
  struct Case {
    const char* name;
    FrameReader reader;
    std::string bytes;
    size_t frames_before_the_break;
  };
  const std::string keys = EncodeKeys("x")[0];
  const std::string info = EncodeInfo({1, 1, 1, "a"});
  Case cases[] = {
      {"a door takes no screen", FrameReader::FromWatcher(), keys + info, 1},
      {"a watcher takes no keys", FrameReader::FromDoor(), info + keys, 1},
      {"an unknown type", FrameReader::FromDoor(), "Z\x00\x00"s, 0},
      {"keys longer than their bound", FrameReader::FromWatcher(),
       "K\x01\x01"s + std::string(257, 'k'), 0},
      {"a screen frame longer than its bound", FrameReader::FromDoor(), "P\x01\x20"s, 0},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Read read = ReadAll(std::move(c.reader), c.bytes + keys + info, 2);
    EXPECT_TRUE(read.broken);
    EXPECT_EQ(read.frames.size(), c.frames_before_the_break);
  }
}

}  // namespace
}  // namespace door::monitor
