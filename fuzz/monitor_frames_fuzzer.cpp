// What a door's monitor sends to a watcher, on any byte stream: the watcher's frame reader fed in
// pieces of any size, then the node's info, the pictures and the refusals decoded. A picture that
// is taken leaves the cursor on the screen, one that is refused leaves the watcher's picture as it
// was; the pieces read the same frames as the whole stream; the door's encoder, given the pictures
// the stream built, brings a watcher from each one to the next; and a refusal's known reason is
// encoded as it came.
//
// Input: the stream from the front; from the back, the sizes of the pieces.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "door/monitor/monitor_protocol.h"
#include "fuzz/fuzz_support.h"

namespace {

using door::monitor::Frame;
using door::monitor::FrameReader;
using door::monitor::FrameType;
using door::monitor::ScreenPicture;

constexpr size_t kMaxPiece = 300;

bool CursorOnScreen(const ScreenPicture& picture) {
  return picture.cursor_column >= 1 && picture.cursor_column <= platform::Screen::kColumns &&
         picture.cursor_row >= 1 && picture.cursor_row <= platform::Screen::kRows;
}

// The encoder's frame from `before` to `after`, read back, gives `after`.
void CheckEncoder(const ScreenPicture& before, const ScreenPicture& after) {
  const std::string frame = door::monitor::EncodePicture(after, &before);
  if (before == after) {
    FUZZ_CHECK(frame.empty());
    return;
  }
  FrameReader reader = FrameReader::FromDoor();
  reader.Feed(frame);
  const std::optional<Frame> read = reader.Next();
  FUZZ_CHECK(read && !reader.Next() && !reader.Broken());
  ScreenPicture watcher = before;
  FUZZ_CHECK(door::monitor::ApplyPicture(*read, watcher));
  FUZZ_CHECK(watcher == after);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider provider(data, size);
  const std::string stream = provider.ConsumeBytesAsString(
      provider.ConsumeIntegralInRange<size_t>(0, provider.remaining_bytes()));

  FrameReader whole = FrameReader::FromDoor();
  whole.Feed(stream);
  std::vector<Frame> expected;
  while (std::optional<Frame> frame = whole.Next()) expected.push_back(*frame);

  FrameReader pieces = FrameReader::FromDoor();
  std::vector<Frame> frames;
  for (size_t at = 0; at < stream.size();) {
    const size_t piece = std::max<size_t>(1, provider.ConsumeIntegralInRange<size_t>(0, kMaxPiece));
    pieces.Feed(std::string_view(stream).substr(at, piece));
    at += piece;
    while (std::optional<Frame> frame = pieces.Next()) frames.push_back(*frame);
  }
  FUZZ_CHECK(pieces.Broken() == whole.Broken());
  FUZZ_CHECK(frames.size() == expected.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    FUZZ_CHECK(frames[i].type == expected[i].type && frames[i].payload == expected[i].payload);
    FUZZ_CHECK(frames[i].payload.size() <= door::monitor::kMaxDoorPayload);
  }

  ScreenPicture picture;
  for (const Frame& frame : expected) {
    switch (frame.type) {
      case FrameType::kInfo:
        if (std::optional<door::monitor::NodeInfo> info =
                door::monitor::DecodeInfo(frame.payload)) {
          FUZZ_CHECK(info->caller.size() <= 255);
        }
        break;
      case FrameType::kPicture:
      case FrameType::kChanges: {
        const ScreenPicture before = picture;
        if (door::monitor::ApplyPicture(frame, picture)) {
          FUZZ_CHECK(CursorOnScreen(picture));
          CheckEncoder(before, picture);
        } else {
          FUZZ_CHECK(picture == before);
        }
        break;
      }
      case FrameType::kRefused:
        // A reason this side knows is one it would send in the same bytes.
        if (std::optional<door::monitor::Refusal> why =
                door::monitor::DecodeRefusal(frame.payload)) {
          FUZZ_CHECK(door::monitor::EncodeRefusal(*why).substr(3) == frame.payload);
        }
        break;
      case FrameType::kEnded:
      case FrameType::kKeys:
        break;
    }
  }
  return 0;
}
