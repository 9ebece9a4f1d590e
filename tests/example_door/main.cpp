// A small door on the runtime: a local session on the terminal with the status line, a few lines
// of pipe-coded text, and a key loop that shows every key until "Q", or until the runtime ends
// the session (idle limit, time limit).
//
// Parameters: the runtime's own ("/L", "/N", "/D"), and "/I" with the idle limit in minutes (0
// ends the session at the first wait without a key; the end-to-end test uses it).
#include <cstdint>
#include <string>

#include "door/door_session.h"
#include "door/door_start.h"
#include "door/door_text.h"
#include "door/key_wait.h"
#include "door/output_writer.h"
#include "platform/console/console.h"
#include "platform/files/program_exit.h"
#include "platform/system/command_line.h"
#include "platform/system/diagnostics.h"
#include "shared/text_to_number.h"

namespace {

// "/I" and a number anywhere on the command line.
void TakeIdleLimit() {
  for (int i = 1; i <= platform::ParamCount(); ++i) {
    const std::string parameter = platform::ParamStr(i);
    if (parameter.size() < 2 || parameter[0] != '/' ||
        (parameter[1] != 'I' && parameter[1] != 'i')) {
      continue;
    }
    if (auto minutes = shared::TextToNumber(std::string_view(parameter).substr(2))) {
      door::Session.IdleMinutes = static_cast<int16_t>(*minutes);
    }
  }
}

std::string KeyName(char key) {
  const auto code = static_cast<uint8_t>(key);
  if (code >= 0x20 && code < 0x7F) return std::string("\"") + key + "\"";
  return "code " + door::IntToText(code);
}

void RunDoor() {
  door::DoorLoadInit();
  door::Session.ProgramTitle = "example door";
  TakeIdleLimit();
  door::DoorStart();

  door::ClearScreen();
  door::PipeWriteLn("|14Example door|07 on the door runtime");
  door::PipeWriteLn("|03Hello, |11" + door::Session.UserName + "|03.");
  door::PipeWrite("|07Press keys; |15Q|07 ends the door, and |15" +
                  door::IntToText(door::Session.IdleMinutes) +
                  "|07 idle minutes end it as well.|CR");
  for (;;) {
    const char key = door::GetKey();
    if (key == 'Q' || key == 'q') break;
    if (key == '\0') {
      // An extended key of the sysop's keyboard: its scan code follows at once.
      door::PipeWriteLn("|10Extended key, scan " +
                        door::IntToText(static_cast<uint8_t>(door::GetKey())));
    } else {
      door::PipeWriteLn("|10Key " + KeyName(key));
    }
  }
  door::PipeWriteLn("|13Bye.");
}

}  // namespace

int main(int argc, char** argv) {
  platform::SetCommandLine(argc, argv);
  platform::SetDiagnosticName("example_door");
  platform::ConsoleOptions options;
  // The sysop's Ctrl-C must not drop a caller: it reaches the door as the key 3.
  options.ctrl_break_ends_program = false;
  platform::StartConsole(options);
  return platform::RunProgram(RunDoor);
}
