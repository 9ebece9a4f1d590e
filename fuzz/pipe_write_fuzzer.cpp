// The door's pipe-code writer. The first byte chooses the session: bit 0 the caller's ANSI
// (Graphics), bit 1 a remote caller, bit 2 the automatic pause, whose prompts are answered from
// keys on the local keyboard. The rest is the text, written with PipeWrite and PipeWriteLn.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "door/door_session.h"
#include "door/output_writer.h"
#include "fuzz/fuzz_support.h"
#include "platform/program_exit.h"

namespace {

// Enough answers for the pauses of any text the fuzzer makes; when they run out the door ends,
// as it does when the sysop's keyboard is gone.
constexpr size_t kPauseAnswers = 200;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t flags = data[0];
  std::string_view text = fuzz::InputText(data + 1, size - 1);

  fuzz::DoorStage stage;
  door::Session.Graphics = (flags & 1) != 0;
  door::Session.LocalMode = (flags & 2) == 0;
  door::Session.AutoPause = (flags & 4) != 0;
  door::Session.LineCount = 1;
  stage.console.Keys().Add(std::string(kPauseAnswers, ' '));

  platform::RunProgram([text] {
    door::PipeWrite(text);
    door::PipeWriteLn(text);
  });
  FUZZ_CHECK(door::Session.CurFore <= 15);
  FUZZ_CHECK(door::Session.CurBack <= 7);
  // A local session never talks to the line.
  FUZZ_CHECK(!door::Session.LocalMode || stage.port.sends.empty());
  // Without ANSI the caller gets no escape sequence that the writer made up.
  if (!door::Session.Graphics && !door::Session.LocalMode) {
    size_t escapes_in_text = 0;
    for (char c : text) escapes_in_text += c == '\x1b';
    size_t escapes_sent = 0;
    for (char c : stage.port.Sent()) escapes_sent += c == '\x1b';
    FUZZ_CHECK(escapes_sent <= 2 * escapes_in_text);
  }
  return 0;
}
