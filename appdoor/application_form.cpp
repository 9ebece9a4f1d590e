#include "appdoor/application_form.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "appdoor/activity_log.h"
#include "appdoor/application.h"
#include "appdoor/applications_file.h"
#include "appdoor/door_waits.h"
#include "appdoor/local_screen.h"
#include "appdoor/prompt_record.h"
#include "door/door_session.h"
#include "door/key_wait.h"
#include "door/output_writer.h"
#include "door/prompt_widgets.h"
#include "door/screen_file.h"
#include "platform/files/dos_error.h"
#include "platform/files/file_failure.h"
#include "platform/files/program_exit.h"

namespace appdoor {

namespace {

constexpr uint8_t kFieldFore = 7;
constexpr uint8_t kFieldBack = 0;

// Where a question stands and how wide its field is; width 0 for a text without input, row 0 for
// a question that is not asked.
struct FieldPlace {
  // The places in the tables that are asked or shown have row 1 or higher, which leaves row 0 free
  // as the mark for a question not asked.
  uint8_t column, row, width;
};
constexpr FieldPlace kNotAsked{0, 0, 0};

struct FormStep {
  // A pointer to member, not the text itself: the tables are compile-time constants, while Prompts
  // is filled from the prompt file at start-up.
  PromptText PromptRecord::*prompt;
  // A function rather than a pointer to member, because an array element such as Nets[1] cannot be
  // named by one.
  std::string* (*answer)(Application&);  // nullptr: the text is only shown
  FieldPlace with_email;
  FieldPlace without_email;
};

#define ANSWER(field) [](Application& a) { return &a.field; }

// The questions before the e-mail question: the same in both layouts.
constexpr FormStep kFirstSteps[] = {
    {&PromptRecord::RealNamePrompt, ANSWER(RealName), {1, 1, 25}, {1, 1, 25}},
    {&PromptRecord::HandlePrompt, ANSWER(Handle), {1, 2, 20}, {1, 2, 20}},
};
constexpr uint8_t kEmailQuestionRow = 3;

// The questions after it. Without an address everything moves up one row and the software,
// mailer type and modem flags fields are narrower; the state shares the city's row.
constexpr FormStep kLaterSteps[] = {
    {&PromptRecord::EmailPrompt, ANSWER(Email), {1, 4, 25}, kNotAsked},
    {&PromptRecord::AddressPrompt, ANSWER(Address), {1, 5, 25}, {1, 4, 25}},
    {&PromptRecord::BirthdatePrompt, ANSWER(Birthdate), {1, 6, 8}, {1, 5, 8}},
    {&PromptRecord::CountryPrompt, ANSWER(Country), {1, 7, 12}, {1, 6, 12}},
    {&PromptRecord::CityPrompt, ANSWER(City), {1, 8, 15}, {1, 7, 15}},
    {&PromptRecord::StatePrompt, ANSWER(State), {23, 8, 2}, {23, 7, 2}},
    {&PromptRecord::BbsNamePrompt, ANSWER(BbsName), {1, 9, 20}, {1, 8, 20}},
    {&PromptRecord::BbsNumberPrompt, ANSWER(BbsNumber), {1, 10, 12}, {1, 9, 12}},
    {&PromptRecord::SoftwarePrompt, ANSWER(Software), {1, 11, 12}, {1, 10, 9}},
    {&PromptRecord::NupPrompt, ANSWER(Nup), {1, 12, 15}, {1, 11, 15}},
    {&PromptRecord::HoursPrompt, ANSWER(Hours), {1, 13, 6}, {1, 12, 6}},
    {&PromptRecord::MailerNumberPrompt, ANSWER(MailerNumber), {1, 14, 12}, {1, 13, 12}},
    {&PromptRecord::MailerTypePrompt, ANSWER(MailerType), {1, 15, 20}, {1, 14, 14}},
    {&PromptRecord::BaudPrompt, ANSWER(Baud), {1, 16, 5}, {1, 15, 5}},
    {&PromptRecord::ModemFlagsPrompt, ANSWER(ModemFlags), {1, 17, 10}, {1, 16, 8}},
    {&PromptRecord::NetsHeading, nullptr, {1, 18, 0}, {1, 17, 0}},
    {&PromptRecord::NetPrompt, ANSWER(Nets[0]), {1, 19, 50}, {1, 18, 50}},
    {&PromptRecord::NetPrompt, ANSWER(Nets[1]), {1, 20, 50}, {1, 19, 50}},
    {&PromptRecord::NetPrompt, ANSWER(Nets[2]), {1, 21, 50}, {1, 20, 50}},
    {&PromptRecord::HubPrompt, ANSWER(Hub), {1, 22, 1}, {1, 21, 1}},
};

#undef ANSWER

// The row of the closing text; the thanks line comes one row lower.
constexpr uint8_t kDoneRowWithEmail = 23;
constexpr uint8_t kDoneRowWithoutEmail = 22;
constexpr uint8_t kThanksNameColumn = 29;
// How long the line that the filing failed stays before the door ends, as a wrong password's.
constexpr uint32_t kFailureNoticeMs = 2000;

void RunStep(const FormStep& step, bool with_email) {
  const FieldPlace& place = with_email ? step.with_email : step.without_email;
  if (place.row == 0) return;
  door::MoveCursor(place.column, place.row);
  door::PipeWrite((Prompts.*step.prompt).Text() + " ");
  if (step.answer != nullptr) {
    // InputField works on the answer in place, through the pointer that the step's function
    // returns for Answers.
    door::InputField(*step.answer(Answers), place.width, kFieldFore, kFieldBack, false);
  }
}

// A filing that failed after the caller was thanked: the caller is told in one line, the sysop
// beside the screen, and the program ends with the run-time error of the failure. `lost` says
// whether the application itself is lost or only the log's line of it.
[[noreturn]] void FilingFailed(std::string_view file, int result, bool lost) {
  platform::FileFailure failure = platform::TakeFileFailure(result).value_or(
      platform::FileFailure{.file = std::string(file),
                            .action = "append",
                            .reason = platform::DosErrorText(result),
                            .number = result});
  failure.outcome = "the application of " + door::Session.UserName +
                    (lost ? " is lost" : " was filed, its log line is missing");
  door::ClearScreen();
  door::MoveCursor(1, 1);
  door::PipeWriteLn(
      lost ? "|12Sorry, your application could not be saved. The sysop has been told."
           : "|12Your application was saved, but not logged. The sysop has been told.");
  DoorPause(kFailureNoticeMs);
  platform::RunError(std::move(failure));
}

bool AskPromptYesNo(const PromptText& question) {
  return door::AskYesNo(question.Text() + "  ", Prompts.YesLabel.Text() + " ",
                        Prompts.NoLabel.Text());
}

}  // namespace

void RunApplication() {
  door::ClearScreen();
  door::ShowFile("apply", true);
  door::MoveCursor(1, 1);
  Answers.WantsToApply = AskPromptYesNo(Prompts.ApplyQuestion);
  if (!Answers.WantsToApply) {
    LogEvent(Prompts.LogDeclinedText.View());
    return;
  }

  door::ClearScreen();
  door::ShowFile("main", true);
  for (const FormStep& step : kFirstSteps) RunStep(step, true);
  door::MoveCursor(1, kEmailQuestionRow);
  Answers.HasEmail = AskPromptYesNo(Prompts.EmailQuestion);
  const bool with_email = Answers.HasEmail;
  for (const FormStep& step : kLaterSteps) RunStep(step, with_email);
  const uint8_t done_row = with_email ? kDoneRowWithEmail : kDoneRowWithoutEmail;
  door::MoveCursor(1, done_row);
  door::PipeWrite(with_email ? Prompts.FormDoneText.Text() : Prompts.FormDoneText.Text() + " ");

  DoorPause(1000);
  const uint8_t thanks_row = done_row + 1;
  door::MoveCursor(1, thanks_row);
  door::PipeWrite("|09thanks for your application");
  door::MoveCursor(kThanksNameColumn, thanks_row);
  LocalWrite(door::Session.UserName);
  LocalLineEnd();
  if (with_email) {
    door::GetKey();
  } else {
    DoorPause(800);
  }

  if (int result = FileApplication(Answers)) FilingFailed(kApplicationsFileName, result, true);
  if (int result = AppendLogLine(Prompts.LogAppliedText.View())) {
    FilingFailed(kLogFileName, result, false);
  }
}

}  // namespace appdoor
