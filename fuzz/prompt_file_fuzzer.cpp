// The prompt file STRINGS.DAT, loaded as at the start of a session and every text then shown to
// a remote ANSI caller through the pipe-code writer.
#include <cstddef>
#include <cstdint>

#include "appdoor/prompt_file.h"
#include "appdoor/prompt_record.h"
#include "door/door_session.h"
#include "door/output_writer.h"
#include "fuzz/fuzz_support.h"
#include "platform/files/program_exit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterScratchDirectory();
  fuzz::WriteFileBytes("STRINGS.DAT", fuzz::InputText(data, size));

  fuzz::DoorStage stage;
  door::Session.LocalMode = false;
  door::Session.Graphics = true;
  appdoor::Prompts = appdoor::PromptRecord{};
  bool loaded = false;
  platform::RunProgram([&loaded] {
    appdoor::LoadPrompts();
    loaded = true;
    for (const appdoor::PromptSlot& slot : appdoor::kPromptSlots) {
      door::PipeWriteLn((appdoor::Prompts.*slot.text).View());
    }
  });
  FUZZ_CHECK(loaded == (size >= appdoor::kPromptRecordSize));
  for (const appdoor::PromptSlot& slot : appdoor::kPromptSlots) {
    const appdoor::PromptText& text = appdoor::Prompts.*slot.text;
    FUZZ_CHECK(text.length <= text.chars.size());
  }
  return 0;
}
