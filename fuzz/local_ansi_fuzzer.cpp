// The local ANSI emulation on any byte stream. The stream is fed in chunks of the sizes the
// input's tail chooses, so that sequences arrive split at every point; the same bytes fed one
// call per byte, and in one write, must leave the same screen, and the caller the same answers.
//
// Input: a first byte whose bit 0 makes the session remote (cursor position reports go to the
// caller), the stream from the front, the chunk sizes taken from the back.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "door/door_session.h"
#include "door/local_ansi.h"
#include "door/output_writer.h"
#include "fuzz/fuzz_support.h"
#include "platform/console/screen.h"
#include "platform/files/program_exit.h"

namespace {

constexpr size_t kMaxChunk = 40;
constexpr size_t kMaxParameterBytes = 255;

struct Outcome {
  platform::Screen screen;
  std::string sent;
};

void CheckScreen(const platform::Screen& screen) {
  FUZZ_CHECK(screen.WindowLeft() >= 1 && screen.WindowRight() <= platform::Screen::kColumns);
  FUZZ_CHECK(screen.WindowTop() >= 1 && screen.WindowBottom() <= platform::Screen::kRows);
  FUZZ_CHECK(screen.CursorColumn() >= 1 &&
             screen.CursorColumn() <= screen.WindowRight() - screen.WindowLeft() + 1);
  FUZZ_CHECK(screen.CursorRow() >= 1 &&
             screen.CursorRow() <= screen.WindowBottom() - screen.WindowTop() + 1);
}

// The emulation as a door session has it: ANSI on, the window above the status line.
template <typename Feed>
Outcome Emulate(bool remote, Feed&& feed) {
  fuzz::DoorStage stage;
  door::Session.LocalMode = !remote;
  door::Session.Graphics = true;
  platform::Screen& screen = stage.console.GetScreen();
  screen.SetWindow(1, 1, platform::Screen::kColumns, platform::Screen::kRows - 1);
  platform::RunProgram([&feed, &screen] {
    feed([&screen](std::string_view bytes, bool by_byte) {
      if (by_byte) {
        for (char byte : bytes) door::LocalEmulation().Char(byte);
      } else {
        door::LocalEmulation().Write(bytes);
      }
      // Hostile input is bounded where it enters: a sequence keeps at most its limit.
      FUZZ_CHECK(door::LocalEmulation().CollectedParameters().size() <= kMaxParameterBytes);
      CheckScreen(screen);
    });
  });
  return {screen, stage.port.Sent()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider provider(data, size);
  const bool remote = (provider.ConsumeIntegral<uint8_t>() & 1) != 0;
  std::vector<std::string> chunks;
  std::string stream;
  while (provider.remaining_bytes() > 0) {
    size_t length = provider.ConsumeIntegralInRange<size_t>(1, kMaxChunk);
    chunks.push_back(provider.ConsumeBytesAsString(length));
    stream += chunks.back();
  }

  Outcome chunked = Emulate(remote, [&chunks](auto&& write) {
    for (const std::string& chunk : chunks) write(chunk, false);
  });
  Outcome by_byte = Emulate(remote, [&stream](auto&& write) { write(stream, true); });
  Outcome whole = Emulate(remote, [&stream](auto&& write) { write(stream, false); });
  FUZZ_CHECK(fuzz::SameScreen(chunked.screen, by_byte.screen));
  FUZZ_CHECK(chunked.sent == by_byte.sent);
  FUZZ_CHECK(fuzz::SameScreen(whole.screen, by_byte.screen));
  FUZZ_CHECK(whole.sent == by_byte.sent);
  return 0;
}
