#include "appdoor/view_command.h"

#include <string>

#include "appdoor/activity_log.h"
#include "appdoor/applicant_privacy.h"
#include "appdoor/applications_file.h"
#include "appdoor/door_waits.h"
#include "appdoor/local_screen.h"
#include "appdoor/prompt_record.h"
#include "door/door_session.h"
#include "door/key_wait.h"
#include "door/output_writer.h"
#include "door/prompt_widgets.h"
#include "door/screen_file.h"

namespace appdoor {

namespace {

constexpr uint8_t kPasswordWidth = 26;
constexpr uint8_t kPasswordFore = 9;
constexpr uint8_t kPasswordBack = 0;

// The password box in dark grey: code page 437 single-line frame, 30 columns by 3 rows.
void DrawPasswordBox() {
  const std::string bar(28, '\xC4');
  door::MoveCursor(21, 10);
  door::PipeWrite("|08\xDA" + bar + "\xBF");
  door::MoveCursor(21, 11);
  door::PipeWrite("|08\xB3" + std::string(28, ' ') + "\xB3");
  door::MoveCursor(21, 12);
  door::PipeWrite("|08\xC0" + bar + "\xD9");
}

void ShowApplications() {
  if (!door::FileExists(kApplicationsFileName)) {
    door::ClearScreen();
    door::MoveCursor(1, 1);
    door::PipeWrite(Prompts.NoAppsText.Text());
    LocalLineEnd();
    DoorPause(800);
    door::MoveCursor(1, 2);
    door::PipeWrite(Prompts.AnyKeyPrompt.Text());
    door::GetKey();
    return;
  }
  door::ClearScreen();
  door::ShowFile(kApplicationsFileName, true);
  // Set after the display: the first showing pages with the built-in prompt.
  door::Session.MorePromptText = Prompts.ViewMorePrompt.Text();
  door::GetKey();
  LogEvent(Prompts.LogViewedText.View());
}

}  // namespace

// The right password reads the same bytes as the stored one, case included.
bool ViewCommand::Opens(const std::string& typed) const {
  if (wrong_passwords_ >= kWrongPasswordsAllowed) return false;
  if (!door::Session.LocalMode && IsDemoViewPassword(Prompts.ViewPassword.View())) return false;
  return typed == Prompts.ViewPassword.View();
}

void ViewCommand::Run() {
  door::ClearScreen();
  door::MoveCursor(25, 9);
  door::PipeWrite(Prompts.ViewTitle.Text());
  DrawPasswordBox();
  door::MoveCursor(23, 11);
  std::string typed;
  door::InputField(typed, kPasswordWidth, kPasswordFore, kPasswordBack, true);
  if (Opens(typed)) {
    ShowApplications();
    return;
  }
  ++wrong_passwords_;
  door::MoveCursor(21, 13);
  door::PipeWrite(Prompts.WrongPasswordText.Text());
  DoorPause(2000);
  LogEvent(Prompts.LogWrongPasswordText.View(), LogHeader::kWithoutEmptyLine);
}

}  // namespace appdoor
