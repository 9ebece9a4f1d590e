/*
 * Both reports end in ReportToSysop, which builds one line for both outputs.
 */
#include "door/sysop_report.h"

#include <string>

#include "platform/system/diagnostics.h"

namespace door {

void ReportToSysop(std::string_view at_fault, std::string_view message) {
  std::string line(at_fault);
  line += ": ";
  line += message;
  platform::Diagnostics& diagnostics = platform::TheDiagnostics();
  diagnostics.SystemLog(line);
  if (!diagnostics.StandardErrorSharesATerminal()) diagnostics.StandardError(line);
}

void ReportFileFailureToSysop(const platform::FileFailure& failure) {
  const std::string line = platform::FileFailureLine(failure);
  // Relies on the line starting with the file name and two separator characters, cut because
  // ReportToSysop adds its own: "A.TXT" cuts 7.
  ReportToSysop(failure.file, std::string_view(line).substr(failure.file.size() + 2));
}

}  // namespace door
