// The door's pipe-code writer. The first byte chooses the session: bit 0 the caller's ANSI
// (Graphics), bit 1 a remote caller, bit 2 the automatic pause, whose prompts are answered from
// keys on the local keyboard. The rest is the text, written with PipeWrite and PipeWriteLn. The
// writer sends ordinary characters in runs; the caller must get the same bytes, and the sysop's
// screen the same cells, as when each goes out on its own (tests/support/byte_at_a_time.h).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "door/door_session.h"
#include "door/output_writer.h"
#include "fuzz/fuzz_support.h"
#include "platform/console/screen.h"
#include "platform/files/program_exit.h"
#include "tests/support/byte_at_a_time.h"

namespace {

// Enough answers for the pauses of any text the fuzzer makes; when they run out the door ends,
// as it does when the sysop's keyboard is gone.
constexpr size_t kPauseAnswers = 200;

struct Outcome {
  int exit_code;
  std::string sent;
  platform::Screen screen;
  uint8_t fore, back;
  int16_t line_count;
};

Outcome Write(uint8_t flags, const std::function<void()>& write) {
  fuzz::DoorStage stage;
  door::Session.Graphics = (flags & 1) != 0;
  door::Session.LocalMode = (flags & 2) == 0;
  door::Session.AutoPause = (flags & 4) != 0;
  door::Session.LineCount = 1;
  // The status line's renewal follows the key waits' clock from one stage to the next; without it
  // both ways of writing meet the same screen.
  door::Session.StatusLineOn = false;
  stage.console.Keys().Add(std::string(kPauseAnswers, ' '));

  const int exit_code = platform::RunProgram(write);
  FUZZ_CHECK(door::Session.CurFore <= 15);
  FUZZ_CHECK(door::Session.CurBack <= 7);
  // A local session never talks to the line.
  FUZZ_CHECK(!door::Session.LocalMode || stage.port.sends.empty());
  return {exit_code,
          stage.port.Sent(),
          stage.console.GetScreen(),
          door::Session.CurFore,
          door::Session.CurBack,
          door::Session.LineCount};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t flags = data[0];
  std::string_view text = fuzz::InputText(data + 1, size - 1);

  const Outcome runs = Write(flags, [text] {
    door::PipeWrite(text);
    door::PipeWriteLn(text);
  });
  // Without ANSI the caller gets no escape sequence that the writer made up.
  if ((flags & 3) == 2) {
    size_t escapes_in_text = 0;
    for (char c : text) escapes_in_text += c == '\x1b';
    size_t escapes_sent = 0;
    for (char c : runs.sent) escapes_sent += c == '\x1b';
    FUZZ_CHECK(escapes_sent <= 2 * escapes_in_text);
  }

  const Outcome bytes = Write(flags, [text] {
    test_support::PipeWriteByteAtATime(text);
    test_support::PipeWriteByteAtATime(text);
    door::NewLine();
  });
  FUZZ_CHECK(runs.exit_code == bytes.exit_code);
  FUZZ_CHECK(runs.sent == bytes.sent);
  FUZZ_CHECK(fuzz::SameScreen(runs.screen, bytes.screen));
  FUZZ_CHECK(runs.fore == bytes.fore && runs.back == bytes.back);
  FUZZ_CHECK(runs.line_count == bytes.line_count);
  return 0;
}
