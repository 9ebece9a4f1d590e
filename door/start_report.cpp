#include "door/start_report.h"

#include <string>

#include "door/port_address.h"
#include "platform/diagnostics.h"

namespace door {

void ReportStartError(std::string_view at_fault, std::string_view message) {
  std::string line(at_fault);
  line += ": ";
  line += message;
  platform::Diagnostics& diagnostics = platform::TheDiagnostics();
  diagnostics.SystemLog(line);
  // On a terminal that shows the sysop's screen, the screen says it already; on the caller's, the
  // caller is told below.
  if (!diagnostics.StandardErrorSharesATerminal()) diagnostics.StandardError(line);
  if (CallerOnStandardIo(LineOptionOfCommandLine())) {
    diagnostics.StandardOutput("\r\n" + std::string(message) + "\r\n");
  }
}

}  // namespace door
