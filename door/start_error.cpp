#include "door/start_error.h"

#include <cstdint>
#include <string>

#include "door/line/port_address.h"
#include "door/sysop_report.h"
#include "platform/console/console.h"
#include "platform/files/program_exit.h"
#include "platform/system/diagnostics.h"

namespace door {

namespace {

constexpr uint8_t kLightRed = 12;

// Straight onto the local console, in light red; `lines` (ended by CR LF) stay on the sysop's
// terminal once the program has given the shell its screen back.
void ShowLocally(std::string_view text, std::string_view lines) {
  platform::Screen& screen = platform::TheScreen();
  screen.SetForeground(kLightRed);
  screen.Write(text);
  platform::TheConsole().KeepAfterEnd(lines);
}

[[noreturn]] void StopAfter(uint32_t milliseconds) {
  platform::Delay(milliseconds);
  platform::Halt(1);
}

}  // namespace

void ReportStartError(std::string_view at_fault, std::string_view message,
                      std::string_view reason) {
  // On a terminal that shows the sysop's screen, the screen says it already; on the caller's, the
  // caller is told below.
  ReportToSysop(at_fault, reason.empty() ? message : reason);
  if (CallerOnStandardIo(LineOptionOfCommandLine())) {
    platform::TheDiagnostics().StandardOutput("\r\n" + std::string(message) + "\r\n");
  }
}

void FatalExit(std::string_view text, std::string_view at_fault, std::string_view reason) {
  ReportStartError(at_fault, text, reason);
  const std::string line = std::string(text) + "\r\n";
  ShowLocally("\r\n" + line, line);
  // The speaker's two pairs of rising tones (800 and 1000 Hz, 100 ms each) are the console's bell.
  for (int tone = 0; tone < 4; ++tone) {
    platform::TheScreen().Write('\a');
    platform::Delay(100);
  }
  StopAfter(1000);
}

void ConfigError(std::string_view first_line, std::string_view second_line,
                 std::string_view at_fault) {
  ReportStartError(at_fault, std::string(first_line) + " " + std::string(second_line));
  const std::string lines = std::string(first_line) + "\r\n" + std::string(second_line) + "\r\n";
  ShowLocally("\a" + lines, lines);
  StopAfter(2000);
}

}  // namespace door
