#include "platform/system/diagnostics.h"

#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>

#include "platform/system/descriptor_io.h"

namespace platform {

namespace {

constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;
// A reader that has stopped taking lines must not hold the program up for longer.
constexpr int kWriteLimitMs = 1000;

// openlog() keeps the pointer it is given: the name lives as long as the process. Until a program
// sets one, the name it was started under, as Unix programs sign their messages.
std::string& DiagnosticName() {
  static std::string name = program_invocation_short_name;
  return name;
}

// The terminal device `fd` is on, or 0 when it is on none.
dev_t TerminalOf(int fd) {
  struct stat status;
  if (!::isatty(fd) || ::fstat(fd, &status) != 0) return 0;
  return status.st_rdev;
}

void WriteBounded(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const std::optional<size_t> taken = WriteWaiting(fd, bytes);
    if (!taken) return;
    bytes.remove_prefix(*taken);
    if (*taken == 0 && !WaitUntilWritable(fd, kWriteLimitMs)) return;
  }
}

class ProcessDiagnostics final : public Diagnostics {
 public:
  void SystemLog(std::string_view line) override {
    if (!opened_) {
      ::openlog(DiagnosticName().c_str(), LOG_PID, LOG_USER);
      opened_ = true;
    }
    ::syslog(LOG_ERR, "%.*s", static_cast<int>(line.size()), line.data());
  }

  void StandardError(std::string_view line) override {
    WriteBounded(kStandardError, DiagnosticName() + ": " + std::string(line) + "\n");
  }

  bool StandardErrorSharesATerminal() override {
    const dev_t error = TerminalOf(kStandardError);
    return error != 0 &&
           (error == TerminalOf(kStandardInput) || error == TerminalOf(kStandardOutput));
  }

  void StandardOutput(std::string_view bytes) override { WriteBounded(kStandardOutput, bytes); }

 private:
  bool opened_ = false;
};

Diagnostics* installed = nullptr;

}  // namespace

void SetDiagnosticName(std::string name) {
  DiagnosticName() = std::move(name);
}

Diagnostics& TheDiagnostics() {
  static ProcessDiagnostics process;
  return installed != nullptr ? *installed : process;
}

void InstallDiagnostics(Diagnostics* diagnostics) {
  installed = diagnostics;
}

}  // namespace platform
