// The stage for session tests: a console in memory, a clock that moves only when waited on, the
// fake port installed, diagnostics that are only recorded, an empty working directory of its own,
// no command-line parameters, and the session record as the program is loaded.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "door/door_session.h"
#include "door/door_start.h"
#include "door/line/port.h"
#include "platform/console/line_input.h"
#include "platform/files/program_exit.h"
#include "platform/system/command_line.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_port.h"
#include "tests/support/recorded_diagnostics.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_console.h"

namespace door_test {

class SessionTest : public ::testing::Test {
 protected:
  SessionTest() : scoped_clock_(clock) {}

  void SetUp() override {
    platform::SetCommandLine(std::vector<std::string>{});
    platform::ForgetConsoleLine();
    platform::ExitProc = nullptr;
    door::InstallPort(&port);
    door::DoorLoadInit();
  }

  void TearDown() override {
    door::InstallPort(nullptr);
    platform::ExitProc = nullptr;
  }

  // Writes a text file of the lines, each ended by `line_end`, in the working directory or at a
  // path below it.
  void WriteLines(const std::filesystem::path& name, const std::vector<std::string>& lines,
                  const std::string& line_end = "\r\n") {
    std::filesystem::create_directories((Directory() / name).parent_path());
    std::string text;
    for (const std::string& line : lines) text += line + line_end;
    FILE* file = std::fopen((Directory() / name).c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
  }

  // A configuration file of four lines.
  void WriteConfig(const std::string& type, const std::string& name = "door.cfg") {
    WriteLines(name, {"My Board", "John Smith", type, "38400"});
  }

  // Runs the body as the whole program: the exit chain runs after it; the result is the exit code.
  int Run(const std::function<void()>& body) { return platform::RunProgram(body); }

  std::filesystem::path Directory() const { return directory_.Path(); }

  test_support::TestConsole console;
  test_support::FakeClock clock;
  test_support::FakePort port;
  test_support::RecordedDiagnostics diagnostics;

 private:
  test_support::ScopedClock scoped_clock_;
  test_support::ScratchDirectory directory_;
  test_support::ScopedCurrentDirectory current_directory_{directory_.Path()};
};

// A DOOR.SYS of 52 lines, as BBS packages write it, with the given lines replaced (1-based).
inline std::vector<std::string> DoorSysLines(
    const std::vector<std::pair<int, std::string>>& changes = {}) {
  std::vector<std::string> lines = {"COM1:",       "38400",    "8",        "1",      "38400",
                                    "Y",           "Y",        "Y",        "Y",      "John Smith",
                                    "Springfield", "555-1234", "555-1234", "secret", "100",
                                    "12",          "01/01/99", "3600",     "60",     "GR"};
  lines.resize(52, "0");
  for (const auto& [number, text] : changes) lines[number - 1] = text;
  return lines;
}

// A DORINFO file of 13 lines with the given lines replaced (1-based).
inline std::vector<std::string> DorinfoLines(
    const std::vector<std::pair<int, std::string>>& changes = {}) {
  std::vector<std::string> lines = {"My Board", "JOHN", "SMITH", "COM2",        "9600 BAUD,N,8,1",
                                    "0",        "Jane", "Doe",   "Springfield", "1",
                                    "50",       "45",   "-1"};
  for (const auto& [number, text] : changes) lines[number - 1] = text;
  return lines;
}

}  // namespace door_test
