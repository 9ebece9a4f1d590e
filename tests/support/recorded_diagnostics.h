// Diagnostics for tests: every line and byte is kept instead of written, and the double installs
// itself for as long as it lives.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/system/diagnostics.h"

namespace test_support {

class RecordedDiagnostics : public platform::Diagnostics {
 public:
  RecordedDiagnostics() { platform::InstallDiagnostics(this); }
  ~RecordedDiagnostics() override { platform::InstallDiagnostics(nullptr); }
  RecordedDiagnostics(const RecordedDiagnostics&) = delete;
  RecordedDiagnostics& operator=(const RecordedDiagnostics&) = delete;

  void SystemLog(std::string_view line) override { system_log.emplace_back(line); }
  void StandardError(std::string_view line) override { standard_error.emplace_back(line); }
  bool StandardErrorSharesATerminal() override { return error_on_shared_terminal; }
  void StandardOutput(std::string_view bytes) override { standard_output += bytes; }

  // Forgets what was recorded.
  void Clear() {
    system_log.clear();
    standard_error.clear();
    standard_output.clear();
  }

  std::vector<std::string> system_log;
  std::vector<std::string> standard_error;
  std::string standard_output;
  // What StandardErrorSharesATerminal answers.
  bool error_on_shared_terminal = false;
};

}  // namespace test_support
