// tarselapp: the application door. The BBS starts it for a caller (or the sysop runs it in a
// local session); it shows the board's screens and menu, takes applications into APPS.TXT and
// logs what happened in APP.LOG.
#include <optional>
#include <string>

#include "appdoor/door_flow.h"
#include "appdoor/door_identity.h"
#include "appdoor/door_usage.h"
#include "door/door_start.h"
#include "door/monitor/monitor_command.h"
#include "door/monitor/node_monitor.h"
#include "door/session_port.h"
#include "platform/console/console.h"
#include "platform/files/program_exit.h"
#include "platform/system/command_line.h"
#include "platform/system/diagnostics.h"
#include "platform/system/standard_options.h"

int main(int argc, char** argv) {
  if (std::optional<int> answered =
          platform::AnswerStandardOption(argc, argv, appdoor::kProgramName, appdoor::kDoorUsage)) {
    return *answered;
  }
  platform::SetCommandLine(argc, argv);
  if (door::monitor::IsMonitorCommand())
    return door::monitor::RunMonitorCommand(appdoor::kProgramName);
  platform::SetDiagnosticName(std::string(appdoor::kProgramName));
  // Before the console draws anything: a line setting that names no line might be the caller's.
  if (!door::LineSettingsUsable()) return 1;
  // A Ctrl-C typed by the sysop is a key, not the end of the caller's session.
  platform::StartConsole(
      door::SessionConsoleOptions(platform::ConsoleOptions{.ctrl_break_ends_program = false}));
  return platform::RunProgram([] {
    door::DoorLoadInit();
    door::InstallSessionPort();
    door::monitor::EnableMonitor(appdoor::kProgramName);
    appdoor::RunDoor();
  });
}
