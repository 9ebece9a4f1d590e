// What a watcher sends to a door's monitor, on any byte stream: the door's side of the connection
// (its frame reader and key decoding, through the watcher's link on a real socket) reads it in
// pieces as the socket delivers them. Only whole keys reach the keyboard, never more than its
// buffer holds, exactly those of the frames before anything that is no keys; and the link drops
// the watcher exactly when such a thing comes.
//
// Input: the stream from the front; from the back, the sizes of the pieces it is sent in.
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "door/monitor/monitor_protocol.h"
#include "door/monitor/watcher_link.h"
#include "fuzz/fuzz_support.h"
#include "platform/console/keyboard.h"
#include "platform/lines/unix_socket.h"
#include "platform/system/descriptor_io.h"
#include "tests/support/scripted_key_input.h"

namespace {

constexpr size_t kMaxPiece = 600;

struct Expected {
  std::string keys;
  bool dropped = false;
};

// The keys of the stream read whole, up to the first thing that is no keys.
Expected Reference(std::string_view stream) {
  Expected expected;
  door::monitor::FrameReader reader = door::monitor::FrameReader::FromWatcher();
  reader.Feed(stream);
  while (std::optional<door::monitor::Frame> frame = reader.Next()) {
    const std::optional<std::string> keys = door::monitor::DecodeKeys(frame->payload);
    if (!keys) {
      expected.dropped = true;
      return expected;
    }
    expected.keys += *keys;
  }
  expected.dropped = reader.Broken();
  return expected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider provider(data, size);
  const std::string stream = provider.ConsumeBytesAsString(
      provider.ConsumeIntegralInRange<size_t>(0, provider.remaining_bytes()));
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) != 0) return 0;
  platform::UnixSocket watcher(ends[1]);
  door::monitor::WatcherLink link{platform::UnixSocket(ends[0])};
  test_support::ScriptedKeyInput no_keys;
  platform::Keyboard keyboard(no_keys, false);

  bool served = true;
  for (size_t at = 0; at < stream.size() && served;) {
    const size_t piece = std::max<size_t>(1, provider.ConsumeIntegralInRange<size_t>(0, kMaxPiece));
    const std::string_view bytes = std::string_view(stream).substr(at, piece);
    FUZZ_CHECK(platform::WriteWaiting(watcher.Descriptor(), bytes) == bytes.size());
    at += bytes.size();
    served = link.Serve(keyboard);
  }
  // Whatever the socket still holds.
  for (int read = 0; served && read < 16; ++read) served = link.Serve(keyboard);

  std::string keys;
  while (keyboard.KeyByteWaiting()) {
    const char key = keyboard.ReadKey();
    keys += key;
    if (key == '\0') {
      FUZZ_CHECK(keyboard.KeyByteWaiting());  // an extended key comes whole
      keys += keyboard.ReadKey();
    }
  }
  const Expected expected = Reference(stream);
  FUZZ_CHECK(keys.size() <= platform::Keyboard::kBufferLimit);
  if (expected.keys.size() <= platform::Keyboard::kBufferLimit) FUZZ_CHECK(keys == expected.keys);
  FUZZ_CHECK(served == !expected.dropped);
  return 0;
}
