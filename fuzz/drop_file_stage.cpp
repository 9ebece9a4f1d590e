/*
 * Writes a configuration and a drop file, runs the door's start under RunProgram and checks what
 * it left in the session, the port double and the screen. The session and port checks hold only
 * for a start that returned, while the cursor must be inside its window even after a start that
 * ended the program.
 */
#include "fuzz/drop_file_stage.h"

#include "door/door_session.h"
#include "door/door_start.h"
#include "door/output_writer.h"
#include "door/status_line.h"
#include "fuzz/fuzz_support.h"
#include "platform/console/screen.h"
#include "platform/files/program_exit.h"

namespace fuzz {

void StartSessionFromDropFile(const char* type_line, const char* drop_file_name,
                              const uint8_t* data, size_t size) {
  EnterScratchDirectory();
  WriteFileBytes("door.cfg",
                 std::string("My Board\r\nJohn Smith\r\n") + type_line + "\r\n38400\r\n");
  WriteFileBytes(drop_file_name, InputText(data, size));

  DoorStage stage;
  bool started = false;
  platform::RunProgram([&started] {
    door::DoorStart();
    started = true;
    door::PipeWriteLn("|15Welcome, |11" + door::Session.UserName + "|07!");
    door::DrawStatusLine();
  });
  if (started) {
    FUZZ_CHECK(door::Session.NodeNumber != 0);
    FUZZ_CHECK(door::Session.MinutesAllowed <= static_cast<int32_t>(door::Session.MaxMinutes));
    // A remote session must have opened the port exactly once; a local one passes whatever the
    // count.
    FUZZ_CHECK(door::Session.LocalMode || stage.port.Count("PortOpen") == 1);
    // The exit handler gives a line it opened back without hanging up.
    FUZZ_CHECK(!stage.port.dtr_dropped);
    FUZZ_CHECK(stage.port.Count("PortClose") == stage.port.Count("PortOpen"));
  }
  const platform::Screen& screen = stage.console.GetScreen();
  // Cursor positions count from 1 within the window: edges 1 and 80 allow columns 1 to 80.
  FUZZ_CHECK(screen.CursorColumn() >= 1 &&
             screen.CursorColumn() <= screen.WindowRight() - screen.WindowLeft() + 1);
  FUZZ_CHECK(screen.CursorRow() >= 1 &&
             screen.CursorRow() <= screen.WindowBottom() - screen.WindowTop() + 1);
}

}  // namespace fuzz
