// The readable form of the prompt file, as a sysop's editor leaves it: whatever it holds is read
// without fault or an error naming a line, and what is read comes back the same through dump.
#include <cstddef>
#include <cstdint>
#include <string>

#include "appdoor/prompt_record.h"
#include "appdoor/tools/prompt_text.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  appdoor::PromptRecord record;
  std::string error;
  if (!appdoor::PromptRecordFromText(fuzz::InputText(data, size), &record, &error)) {
    FUZZ_CHECK(error.starts_with("line ") || error.starts_with("no text for "));
    return 0;
  }
  appdoor::PromptRecord back;
  FUZZ_CHECK(appdoor::PromptRecordFromText(appdoor::PromptRecordToText(record), &back, &error));
  for (const appdoor::PromptSlot& slot : appdoor::kPromptSlots) {
    FUZZ_CHECK((back.*slot.text).View() == (record.*slot.text).View());
  }
  return 0;
}
