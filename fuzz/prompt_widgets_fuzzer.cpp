// The door's prompt widgets in a remote ANSI session, as the door asks its questions: a prompt
// text, then the Yes/No toggle, an input field, a masked field and the pause prompt, over and
// over, answered by the caller's bytes. The text is the input up to its first NUL byte (a prompt
// from the prompt file, or the end of a screen file shown before it); the rest is what the caller
// types. The caller hangs up once the bytes are used up, which ends the door.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "door/door_session.h"
#include "door/output_writer.h"
#include "door/paging.h"
#include "door/prompt_widgets.h"
#include "fuzz/fuzz_support.h"
#include "platform/console/screen.h"
#include "platform/files/program_exit.h"

namespace {

constexpr uint8_t kFieldWidth = 30;
constexpr uint8_t kMaskedFieldWidth = 12;

void CheckAnswer(const std::string& answer, uint8_t width) {
  FUZZ_CHECK(answer.size() <= width);
  for (char c : answer) FUZZ_CHECK(c != '\b' && c != '\r');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input = fuzz::InputText(data, size);
  const size_t nul = input.find('\0');
  const std::string_view prompt = input.substr(0, nul);
  const std::string_view caller =
      nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);

  fuzz::DoorStage stage;
  stage.StartRemoteAnsiCall(caller);

  const int exit_code = platform::RunProgram([prompt] {
    for (;;) {
      door::PipeWrite(prompt);
      door::AskYesNo(" Apply? ", "|10Yes ", "|12No");
      door::PipeWrite(prompt);
      std::string answer;
      door::InputField(answer, kFieldWidth, 14, 1, false);
      CheckAnswer(answer, kFieldWidth);
      door::PipeWrite(prompt);
      door::InputField(answer, kMaskedFieldWidth, 15, 4, true);
      CheckAnswer(answer, kMaskedFieldWidth);
      door::PausePrompt();
    }
  });
  // The only way out is the carrier loss.
  FUZZ_CHECK(exit_code == 0 && door::Session.HungUp);
  return 0;
}
