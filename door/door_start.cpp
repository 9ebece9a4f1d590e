#include "door/door_start.h"

#include "door/door_config.h"
#include "door/door_session.h"
#include "door/door_text.h"
#include "door/drop_file.h"
#include "door/key_input.h"
#include "door/monitor/node_monitor.h"
#include "door/output_writer.h"
#include "door/port.h"
#include "door/session_port.h"
#include "door/start_report.h"
#include "door/status_line.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/program_exit.h"

namespace door {

namespace {

constexpr uint8_t kLightRed = 12;

// The answers a plain DOS gives when no multitasker runs: the invalid date is refused (FFh), the
// multiplex query finds no Windows (00h), and the version is an ordinary one.
uint8_t NoDesqview() {
  return 0xFF;
}
uint8_t NoWindows() {
  return 0x00;
}
uint8_t PlainDosVersion() {
  return 5;
}

constexpr MultitaskerProbes kMachineProbes{NoDesqview, NoWindows, PlainDosVersion};

// Answers of the Windows query that mean no enhanced-mode Windows.
bool WindowsAbsent(uint8_t answer) {
  return answer == 0x00 || answer == 0x01 || answer == 0x80 || answer == 0xFF;
}

// Set once PortOpen has answered for this session: the exit handler releases only a line that
// was opened.
bool port_opened = false;

}  // namespace

const MultitaskerProbes& MachineProbes() {
  return kMachineProbes;
}

void DetectMultitasker(const MultitaskerProbes& probes) {
  Session.DesqviewPresent = probes.desqview_answer() != 0xFF;
  Session.WinOs2Present = false;
  if (Session.DesqviewPresent) return;
  Session.WinOs2Present = !WindowsAbsent(probes.windows_answer());
  if (Session.WinOs2Present) return;
  Session.WinOs2Present = probes.dos_major_version() >= 10;
}

void ReleaseTimeSlice() {
  // Under DOS this handed the rest of the slice to DESQview, Windows or OS/2, whose probes never
  // answer here. Nothing is left to give back: every wait of the door blocks in the platform's
  // wait until a key, a caller's byte or a deadline, so the door takes no processor while idle.
}

void DoorLoadInit() {
  Session = DoorSession{};
  port_opened = false;
  Session.PortNumber = 1;
  DetectMultitasker(MachineProbes());
  Session.AnsiFore = 15;
  Session.AnsiBack = 0;
  platform::TheScreen().SetAttribute(0x0F);
  Session.AnsiBold = false;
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

  Session.StatusRedraw = true;
  ReadDoorConfig();

  platform::Screen& screen = platform::TheScreen();
  screen.SetWindow(1, 1, platform::Screen::kColumns, platform::Screen::kRows);
  screen.ClearWindow();
  screen.SetWindow(1, 1, platform::Screen::kColumns, platform::Screen::kRows - 1);
  screen.SetAttribute(0x07);

  MarkSessionStart();

  ReadDropFile();

  if (!Session.LocalMode) {
    if (!ThePort().PortOpen()) {
      FatalExit("You need a FOSSIL DRIVER to run this DOOR!", SessionLineSetting().Describe());
    }
    port_opened = true;
    ThePort().SetTransmitWait(WaitForTransmitRoom);
  }

  // With the caller's line open, a hang-up or termination signal ends the session the door's own
  // way, through its exit procedure (before, the signal ends the program at once).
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

  monitor::OpenMonitor();
  if (Session.StatusLineOn) DrawStatusLine();
  MarkActivity();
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
  monitor::CloseMonitor();
  platform::ExitProc = Session.PreviousExitHandler;
}

void FatalExit(std::string_view text, std::string_view at_fault) {
  ReportStartError(at_fault, text);
  platform::Screen& screen = platform::TheScreen();
  screen.SetForeground(kLightRed);
  screen.Write("\r\n");
  screen.Write(text);
  screen.Write("\r\n");
  // The speaker's two pairs of rising tones (800 and 1000 Hz, 100 ms each) are the console's bell.
  for (int tone = 0; tone < 4; ++tone) {
    screen.Write('\a');
    platform::Delay(100);
  }
  platform::Delay(1000);
  platform::Halt(1);
}

}  // namespace door
