/*
 * Converts between the raw bytes of the prompt file and a PromptRecord by plain copying, which
 * works because the struct has the layout of the file. A table of names and member pointers lets
 * other code walk the slots in file order.
 */
#include "appdoor/prompt_record.h"

#include <cstring>
#include <type_traits>

namespace appdoor {

static_assert(std::is_trivially_copyable_v<PromptRecord>);

PromptRecord Prompts;

// The slot name is the member's own name turned into text, so renaming a member also changes the
// name that the readable prompt file must use.
#define PROMPT_SLOT(field)       \
  PromptSlot {                   \
#field, &PromptRecord::field \
  }

// Entries must keep the order of the struct's members. One entry too few still compiles and leaves
// a null member pointer at the end.
const std::array<PromptSlot, kPromptSlotCount> kPromptSlots = {
    PROMPT_SLOT(AnyKeyPrompt),
    PROMPT_SLOT(MenuPrompt),
    PROMPT_SLOT(ApplyQuestion),
    PROMPT_SLOT(YesLabel),
    PROMPT_SLOT(NoLabel),
    PROMPT_SLOT(RealNamePrompt),
    PROMPT_SLOT(HandlePrompt),
    PROMPT_SLOT(EmailQuestion),
    PROMPT_SLOT(EmailPrompt),
    PROMPT_SLOT(AddressPrompt),
    PROMPT_SLOT(BirthdatePrompt),
    PROMPT_SLOT(CountryPrompt),
    PROMPT_SLOT(CityPrompt),
    PROMPT_SLOT(StatePrompt),
    PROMPT_SLOT(BbsNamePrompt),
    PROMPT_SLOT(BbsNumberPrompt),
    PROMPT_SLOT(SoftwarePrompt),
    PROMPT_SLOT(NupPrompt),
    PROMPT_SLOT(HoursPrompt),
    PROMPT_SLOT(MailerNumberPrompt),
    PROMPT_SLOT(MailerTypePrompt),
    PROMPT_SLOT(BaudPrompt),
    PROMPT_SLOT(ModemFlagsPrompt),
    PROMPT_SLOT(NetsHeading),
    PROMPT_SLOT(NetPrompt),
    PROMPT_SLOT(HubPrompt),
    PROMPT_SLOT(FormDoneText),
    PROMPT_SLOT(ViewTitle),
    PROMPT_SLOT(NoAppsText),
    PROMPT_SLOT(ViewMorePrompt),
    PROMPT_SLOT(WrongPasswordText),
    PROMPT_SLOT(LogViewedText),
    PROMPT_SLOT(LogWrongPasswordText),
    PROMPT_SLOT(LogAppliedText),
    PROMPT_SLOT(LogDeclinedText),
    PROMPT_SLOT(HelpLine1),
    PROMPT_SLOT(HelpLine2),
    PROMPT_SLOT(HelpLine3),
    PROMPT_SLOT(ViewPassword),
    PROMPT_SLOT(HomeBoardName),
};

#undef PROMPT_SLOT

PromptRecord PromptRecordFromBytes(const std::array<char, kPromptRecordSize>& bytes) {
  PromptRecord record;
  std::memcpy(&record, bytes.data(), kPromptRecordSize);
  for (const PromptSlot& slot : kPromptSlots) {
    PromptText& text = record.*slot.text;
    // A length byte of 200 becomes 150 here, so code that goes by the length stays within the
    // slot's 151 bytes.
    if (text.length > text.chars.size()) text.length = static_cast<uint8_t>(text.chars.size());
  }
  return record;
}

std::array<char, kPromptRecordSize> PromptRecordBytes(const PromptRecord& record) {
  std::array<char, kPromptRecordSize> bytes;
  std::memcpy(bytes.data(), &record, kPromptRecordSize);
  return bytes;
}

}  // namespace appdoor
