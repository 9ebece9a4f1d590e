#include "door/door_start.h"

#include <string_view>

#include "door/door_config.h"
#include "door/door_directory.h"
#include "door/door_session.h"
#include "door/door_text.h"
#include "door/drop_file.h"
#include "door/idle_limit.h"
#include "door/output_writer.h"
#include "door/paging.h"
#include "door/prompt_widgets.h"
#include "door/session_port.h"
#include "door/start_error.h"
#include "door/status_line.h"
#include "door/status_line_renewal.h"
#include "door/sysop_chat.h"
#include "door/sysop_hot_keys.h"
#include "door/sysop_report.h"
#include "door/transmit_wait.h"
#include "platform/console/console.h"
#include "platform/files/program_exit.h"
#include "platform/system/clock.h"
#include "platform/system/diagnostics.h"

namespace door {

namespace {

// Set once PortOpen has answered for this session: the exit handler releases only a line that
// was opened.
bool port_opened = false;

NodeService node_service;

// A local session is the sysop at the console: without a terminal for its keys and its screen the
// log-in would wait for a name that nobody can type. No screen is drawn on standard error then,
// so the line goes there whatever it is, and to the system log.
[[noreturn]] void EndLocalSessionWithoutTerminal() {
  constexpr std::string_view kLine =
      "a local session needs a terminal: standard input and standard output must both be one";
  platform::Diagnostics& diagnostics = platform::TheDiagnostics();
  diagnostics.SystemLog(kLine);
  diagnostics.StandardError(kLine);
  platform::Halt(1);
}

}  // namespace

void DoorLoadInit() {
  // The parts of the runtime that the writer and the key wait reach through hooks, so that
  // neither depends on what is built on it.
  SetAutoPause(kPauseLine, PausePrompt);
  SetStatusLineDrawing(DrawStatusLine);
  SetSysopChat(SysopChat);
  // A run-time error's file operation is told where the door's other troubles are.
  platform::SetFileFailureReporter(ReportFileFailureToSysop);
  Session = DoorSession{};
  port_opened = false;
  Session.PortNumber = 1;
  // No multitasker is looked for: every wait of the door sleeps in the platform's wait, so there
  // is no time slice to give back.
  LocalEmulation() = LocalAnsi{};  // white on black
  platform::TheScreen().SetAttribute(0x0F);
  Session.StatusLineOn = true;
  Session.StatusFore = 14;
  Session.StatusBack = 5;
  Session.KeyPending = false;
  Session.IdleMinutes = 5;
  Session.ConfigFileName = "door.cfg";
  MarkActivity();
}

void DoorStart() {
  Session.ChatAllowed = true;
  Session.Graphics = false;
  Session.NodeNumber = 1;
  Session.MaxMinutes = 999;
  Session.PortNumber = 0;
  Session.LocalMode = true;
  Session.HungUp = false;
  port_opened = false;

  Session.PreviousExitHandler = platform::ExitProc;
  platform::ExitProc = DoorExitHandler;

  // Before anything is read from it: a planted configuration or link must not be used.
  CheckDoorDirectory();

  Session.StatusRedraw = true;
  ReadDoorConfig();
  if (Session.DropFileType == kDropLocal && !platform::TheConsole().IsOnTerminal()) {
    EndLocalSessionWithoutTerminal();
  }

  platform::Screen& screen = platform::TheScreen();
  screen.SetWindow(1, 1, platform::Screen::kColumns, platform::Screen::kRows);
  screen.ClearWindow();
  screen.SetWindow(1, 1, platform::Screen::kColumns, platform::Screen::kRows - 1);
  screen.SetAttribute(0x07);

  MarkSessionStart();

  ReadDropFile();

  if (!Session.LocalMode) {
    if (!ThePort().PortOpen()) {
      const std::string why = ThePort().OpenFailure();
      FatalExit("You need a FOSSIL DRIVER to run this DOOR!", SessionLineSetting().Describe(),
                why.empty() ? "" : "cannot open the caller's line: " + why);
    }
    port_opened = true;
    ThePort().SetTransmitWait(WaitForTransmitRoom);
  }

  // With the caller's line open, a hang-up or termination signal ends the session the door's own
  // way, through its exit procedure (door/caller_hang_up.h; before, the signal ends the program at
  // once).
  platform::TheConsole().NoteEndSignals();

  Session.CurFore = 7;
  Session.CurBack = 0;
  if (Session.GraphicsLevel < 3) {
    Session.Graphics = false;
  } else {
    Session.Graphics = true;
    SetFore(Session.StatusFore);
    SetBack(0);
  }

  Session.LineCount = 1;
  Session.TimeLimitOn = true;
  Session.MinMinutesLeft = 1;
  Session.OutOfTimeText.clear();

  Session.UserFirstName = UpperText(Session.UserFirstName);
  Session.UserLastName = LowerText(Session.UserLastName);
  if (Session.NodeNumber == 0) Session.NodeNumber = 1;
  if (Session.MinutesAllowed > static_cast<int32_t>(Session.MaxMinutes)) {
    Session.MinutesAllowed = static_cast<int16_t>(Session.MaxMinutes);
  }

  if (node_service.open) node_service.open();
  if (Session.StatusLineOn) DrawStatusLine();
  MarkActivity();
}

void SetNodeService(const NodeService& service) {
  node_service = service;
}

void DoorExitHandler() {
  // A line that was never opened (no driver, or the program stopped before the port step) has
  // nothing to reset or release.
  if (!Session.LocalMode && port_opened) {
    Port& port = ThePort();
    // From here on the end only waits for the line within PortDrain's bound.
    port.SetTransmitWait(nullptr);
    port.PortSend("\x1b[0m");
    port.PortDrain();
    port.PortClose();
    port_opened = false;
  }
  platform::TheScreen().SetCursorShape(platform::CursorShape::kUnderline);
  // The watchers get the screen as the session leaves it.
  if (node_service.close) node_service.close();
  platform::ExitProc = Session.PreviousExitHandler;
}

}  // namespace door
