/*
 * Puts the process-wide door state into a known condition before a test and gives the test access
 * to its files and screen. SetUp fills the global session, prompt record and answers, which would
 * otherwise carry over from the test before. The file helpers work on the fixture's scratch
 * directory, and ScreenText reads back what the door wrote to the console in memory.
 */
#include "tests/appdoor/door_fixture.h"

#include "appdoor/application.h"
#include "appdoor/prompt_record.h"
#include "door/door_session.h"
#include "door/door_start.h"

namespace appdoor {

// Starting from an empty record drops what an earlier test changed, such as a blanked
// ViewPassword. Tests compare these texts literally, so a change here must be followed in their
// expected rows and log lines.
void SetTestPrompts() {
  Prompts = PromptRecord{};
  Prompts.AnyKeyPrompt.Assign("[key]");
  Prompts.MenuPrompt.Assign("Choice:");
  Prompts.ApplyQuestion.Assign("Apply?");
  Prompts.YesLabel.Assign("Yes");
  Prompts.NoLabel.Assign("No! ");
  Prompts.RealNamePrompt.Assign("Name:");
  Prompts.HandlePrompt.Assign("Handle:");
  Prompts.EmailQuestion.Assign("Email?");
  Prompts.EmailPrompt.Assign("Email:");
  Prompts.AddressPrompt.Assign("Address:");
  Prompts.BirthdatePrompt.Assign("Born:");
  Prompts.CountryPrompt.Assign("Country:");
  Prompts.CityPrompt.Assign("City:");
  Prompts.StatePrompt.Assign("St:");
  Prompts.BbsNamePrompt.Assign("BBS:");
  Prompts.BbsNumberPrompt.Assign("Phone:");
  Prompts.SoftwarePrompt.Assign("Soft:");
  Prompts.NupPrompt.Assign("NUP:");
  Prompts.HoursPrompt.Assign("Hours:");
  Prompts.MailerNumberPrompt.Assign("Mailer#:");
  Prompts.MailerTypePrompt.Assign("Mailer:");
  Prompts.BaudPrompt.Assign("Baud:");
  Prompts.ModemFlagsPrompt.Assign("Flags:");
  Prompts.NetsHeading.Assign("Nets");
  Prompts.NetPrompt.Assign("Net:");
  Prompts.HubPrompt.Assign("Hub:");
  Prompts.FormDoneText.Assign("Done.");
  Prompts.ViewTitle.Assign("Sysop only");
  Prompts.NoAppsText.Assign("Nothing filed.");
  Prompts.ViewMorePrompt.Assign("|09More (n stops)");
  Prompts.WrongPasswordText.Assign("Wrong!");
  Prompts.LogViewedText.Assign(" viewed");
  Prompts.LogWrongPasswordText.Assign(" wrong password");
  Prompts.LogAppliedText.Assign(" applied");
  Prompts.LogDeclinedText.Assign(" declined");
  Prompts.HelpLine1.Assign("help one");
  Prompts.HelpLine2.Assign("help two");
  Prompts.HelpLine3.Assign("help three");
  Prompts.ViewPassword.Assign("Kx7#q");
  Prompts.HomeBoardName.Assign("Test Board");
}

void DoorFixture::SetUp() {
  // A local session with ANSI, as a local log-in leaves it.
  door::DoorLoadInit();
  // Set after DoorLoadInit, so that these values are the ones that stand.
  door::Session.LocalMode = true;
  door::Session.GraphicsLevel = 3;
  door::Session.Graphics = true;
  door::Session.CurFore = 7;
  door::Session.CurBack = 0;
  door::Session.LineCount = 1;
  door::Session.MinutesAllowed = 120;
  door::Session.UserName = kUserName;
  platform::TheScreen().SetWindow(1, 1, 80, 24);
  SetTestPrompts();
  Answers = Application{};
}

void DoorFixture::Put(const std::string& name, const std::string& bytes) const {
  dir_.Write(name, bytes);
}

// A missing file and an empty one both give ""; Exists tells them apart.
std::string DoorFixture::Get(const std::string& name) const {
  return dir_.Exists(name) ? dir_.Read(name) : "";
}

bool DoorFixture::Exists(const std::string& name) const {
  return dir_.Exists(name);
}

std::string DoorFixture::ScreenText() const {
  std::string text;
  // Rows count from 1. The line end after each row keeps a search from matching text that runs
  // across two rows.
  for (int row = 1; row <= platform::Screen::kRows; ++row) text += Row(row) + "\n";
  return text;
}

}  // namespace appdoor
