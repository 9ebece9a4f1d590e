// Where a program reports trouble to the people who run it, beside its own screen: the system log
// (syslog), standard error (which a BBS may keep in its own log), and standard output for a
// caller who is there. Tests install a double that records the lines instead.
#pragma once

#include <string>
#include <string_view>

namespace platform {

class Diagnostics {
 public:
  virtual ~Diagnostics() = default;
  // One line in the system log, as an error, under the program's name.
  virtual void SystemLog(std::string_view line) = 0;
  // One line on standard error, after the program's name and ": ".
  virtual void StandardError(std::string_view line) = 0;
  // Standard error is a terminal that standard input or standard output is on as well: what is
  // written to it appears on that screen.
  virtual bool StandardErrorSharesATerminal() = 0;
  // Bytes on standard output, as they are.
  virtual void StandardOutput(std::string_view bytes) = 0;
};

// The name the lines go under, in the system log and on standard error: the name the program was
// started under, unless its main sets another once, before the first line.
void SetDiagnosticName(std::string name);

// The process's diagnostics: the real ones unless a test installs others (nullptr puts them back).
Diagnostics& TheDiagnostics();
void InstallDiagnostics(Diagnostics* diagnostics);

}  // namespace platform
