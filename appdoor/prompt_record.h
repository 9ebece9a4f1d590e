// The door's 40 texts, read once at start-up from the prompt file STRINGS.DAT: one record of 40
// ShortString[150] slots stored one after another, 6040 bytes. Texts may carry pipe codes.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "shared/short_string.h"

namespace appdoor {

using PromptText = shared::ShortString<150>;

struct PromptRecord {
  PromptText AnyKeyPrompt;   // a key wait follows: intro, no applications, closing screen
  PromptText MenuPrompt;     // column 1, row 18, then one blank
  PromptText ApplyQuestion;  // Yes/No question of the apply screen
  PromptText YesLabel;       // both Yes/No questions, followed by one blank
  PromptText NoLabel;        // both Yes/No questions, as stored
  PromptText RealNamePrompt;
  PromptText HandlePrompt;
  PromptText EmailQuestion;  // Yes/No: does an e-mail address follow
  PromptText EmailPrompt;
  PromptText AddressPrompt;
  PromptText BirthdatePrompt;
  PromptText CountryPrompt;
  PromptText CityPrompt;
  PromptText StatePrompt;
  PromptText BbsNamePrompt;
  PromptText BbsNumberPrompt;
  PromptText SoftwarePrompt;
  PromptText NupPrompt;
  PromptText HoursPrompt;
  PromptText MailerNumberPrompt;
  PromptText MailerTypePrompt;
  PromptText BaudPrompt;
  PromptText ModemFlagsPrompt;
  PromptText NetsHeading;  // above the three network inputs
  PromptText NetPrompt;    // in front of each network input
  PromptText HubPrompt;
  PromptText FormDoneText;       // after the last answer
  PromptText ViewTitle;          // password screen, column 25, row 9
  PromptText NoAppsText;         // view: no applications file yet
  PromptText ViewMorePrompt;     // More? prompt once the applications have been shown
  PromptText WrongPasswordText;  // column 21, row 13
  PromptText LogViewedText;      // APP.LOG event texts, written right behind the caller's name
  PromptText LogWrongPasswordText;
  PromptText LogAppliedText;
  PromptText LogDeclinedText;
  PromptText HelpLine1;
  PromptText HelpLine2;
  PromptText HelpLine3;
  PromptText ViewPassword;   // compared exactly, case included
  PromptText HomeBoardName;  // closing screen
};

inline constexpr size_t kPromptSlotCount = 40;
inline constexpr size_t kPromptRecordSize = 6040;
static_assert(sizeof(PromptRecord) == kPromptRecordSize);

// The slots in file order, by name: for tools that read or write the record slot by slot.
struct PromptSlot {
  std::string_view name;
  PromptText PromptRecord::*text;
};
extern const std::array<PromptSlot, kPromptSlotCount> kPromptSlots;

// The record as the prompt file holds it, and back. A length byte above 150 would run into the
// next slot: it is read as 150.
PromptRecord PromptRecordFromBytes(const std::array<char, kPromptRecordSize>& bytes);
std::array<char, kPromptRecordSize> PromptRecordBytes(const PromptRecord& record);

// The door's prompts for the whole session.
extern PromptRecord Prompts;

}  // namespace appdoor
