#include "appdoor/door_flow.h"

#include <optional>
#include <string>

#include "appdoor/activity_log.h"
#include "appdoor/applicant_privacy.h"
#include "appdoor/application_form.h"
#include "appdoor/applications_file.h"
#include "appdoor/door_identity.h"
#include "appdoor/door_waits.h"
#include "appdoor/local_screen.h"
#include "appdoor/prompt_file.h"
#include "appdoor/prompt_record.h"
#include "appdoor/view_command.h"
#include "door/door_session.h"
#include "door/door_start.h"
#include "door/door_text.h"
#include "door/key_wait.h"
#include "door/output_writer.h"
#include "door/screen_file.h"
#include "door/start_error.h"
#include "platform/files/dos_file.h"
#include "platform/files/program_exit.h"
#include "platform/files/shared_append.h"

namespace appdoor {

namespace {

// What a menu key does; keys are taken as they come, without case folding.
enum class MenuAction { kNone, kApply, kView, kHelp, kQuit };

struct MenuKey {
  char key;
  MenuAction action;
};

constexpr MenuKey kMenuKeys[] = {
    {'A', MenuAction::kApply}, {'a', MenuAction::kApply}, {'V', MenuAction::kView},
    {'v', MenuAction::kView},  {'Q', MenuAction::kQuit},  {'q', MenuAction::kQuit},
    {'?', MenuAction::kHelp},
};

// Falls back to kNone for a key that is not in the table, which makes the menu simply draw itself
// again.
MenuAction ActionOf(char key) {
  for (const MenuKey& entry : kMenuKeys) {
    if (entry.key == key) return entry.action;
  }
  return MenuAction::kNone;
}

// A caller must never type a form that cannot be saved: before the intro, each file the door
// appends to must be one it may write (or, when there is none, create).
void RequireWritableFiles() {
  for (const char* name : {kApplicationsFileName, kLogFileName}) {
    if (std::optional<std::string> refusal = platform::AppendRefusal(name)) {
      door::FatalExit("HEY! " + std::string(name) + " can't be written!\r\n" + *refusal,
                      platform::FullPath(name), "append: " + *refusal);
    }
  }
}

}  // namespace

void StartSession() {
  door::Session.ProgramTitle = kProgramTitle;
  door::Session.ConfigFileName = kConfigFileName;
  door::DoorStart();
  RequireWritableFiles();
  door::Session.UserName = door::LowerText(door::Session.UserName);
  // The status line was drawn with the name as the drop file gave it.
  door::Session.StatusRedraw = true;
  LoadPrompts();
  NoteApplicantPrivacy();
}

void ShowIntro() {
  door::ClearScreen();
  HideCursor();
  door::ShowFile("intro", true);
  door::MoveCursor(31, 22);
  door::PipeWrite(Prompts.AnyKeyPrompt.Text());
  door::GetKey();
  ShowCursor();
}

void ShowHelp() {
  LocalLineEnd();
  door::PipeWriteLn(Prompts.HelpLine1.Text());
  door::PipeWriteLn(Prompts.HelpLine2.Text());
  door::PipeWriteLn(Prompts.HelpLine3.Text());
  // The key that ends the help is left waiting: the redrawn menu screen meets it.
  WaitUntilKeyWaiting();
}

void RunMenu() {
  ViewCommand view;
  while (true) {
    door::ClearScreen();
    door::ShowFile("menu", true);
    door::MoveCursor(1, 18);
    door::PipeWrite(Prompts.MenuPrompt.Text() + " ");
    switch (ActionOf(door::GetKey())) {
      case MenuAction::kApply:
        RunApplication();
        break;
      case MenuAction::kView:
        view.Run();
        break;
      case MenuAction::kHelp:
        ShowHelp();
        break;
      case MenuAction::kQuit:
        return;
      case MenuAction::kNone:
        break;
    }
  }
}

void ShowClosingScreen() {
  HideCursor();
  door::ClearScreen();
  door::MoveCursor(1, 1);
  door::PipeWriteLn(CreditLine());
  door::MoveCursor(1, 2);
  door::PipeWrite("|11n|03ow |11r|03eturning |11y|03ou |03to ");
  // The text before it, without its colour codes, is 21 characters long, so the board's name
  // starts at column 22.
  door::MoveCursor(22, 2);
  door::PipeWrite(Prompts.HomeBoardName.Text());
  LocalLineEnd();
  LocalLineEnd();
  door::PipeWrite(Prompts.AnyKeyPrompt.Text());
  door::GetKey();
  // This is the last chance to undo HideCursor, since Halt does not return.
  ShowCursor();
  platform::Halt(0);
}

void RunDoor() {
  StartSession();
  ShowIntro();
  RunMenu();
  ShowClosingScreen();
}

}  // namespace appdoor
