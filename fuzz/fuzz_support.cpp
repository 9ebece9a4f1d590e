/*
 * Gives the fuzz targets their working directory, file helpers, screen comparison, failure report
 * and door session. The directory is process-wide and entered once, while a DoorStage is built
 * anew for each session, because the session record, the installed port and the exit chain are
 * globals that an earlier run would otherwise leave changed. For the same reason two stages must
 * not overlap: the end of one uninstalls the port of the other.
 */
#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <sanitizer/common_interface_defs.h>

#include "door/door_session.h"
#include "door/door_start.h"
#include "door/line/port.h"
#include "platform/console/line_input.h"
#include "platform/console/screen.h"
#include "platform/files/program_exit.h"
#include "platform/system/command_line.h"

namespace fuzz {

namespace {

// An empty path means that no directory has been entered yet.
std::filesystem::path& ScratchPath() {
  static std::filesystem::path path;
  return path;
}

void RemoveScratchDirectory() {
  std::error_code ignored;
  // The process leaves the directory before removing it, since some systems refuse to delete a
  // current directory.
  std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
  std::filesystem::remove_all(ScratchPath(), ignored);
}

}  // namespace

void EnterScratchDirectory() {
  if (!ScratchPath().empty()) return;
  std::filesystem::path base = std::filesystem::temp_directory_path();
  std::random_device random;
  std::filesystem::path path;
  // create_directory returns false when the name is already taken, so a collision draws another
  // number; other failures throw.
  do {
    path = base / ("suite_fuzz_" + std::to_string(random()));
  } while (!std::filesystem::create_directory(path));
  ScratchPath() = path;
  std::filesystem::current_path(path);
  std::atexit(RemoveScratchDirectory);
}

void WriteFileBytes(const char* name, std::string_view bytes) {
  std::FILE* file = std::fopen(name, "wb");
  if (file == nullptr) CheckFailed("the input file can be written", __FILE__, __LINE__);
  // An empty input skips fwrite, as its data pointer may be null; opening with "wb" has already
  // left a file of length zero.
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
    CheckFailed("the whole input is written", __FILE__, __LINE__);
  }
  std::fclose(file);
}

std::string ReadFileBytes(const char* name) {
  std::ifstream file(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void RemoveFile(const char* name) {
  std::remove(name);
}

bool SameScreen(const platform::Screen& a, const platform::Screen& b) {
  // Columns and rows count from 1, and cells outside the window are compared too.
  for (int row = 1; row <= platform::Screen::kRows; ++row) {
    for (int column = 1; column <= platform::Screen::kColumns; ++column) {
      if (!(a.At(column, row) == b.At(column, row))) return false;
    }
  }
  return a.AbsoluteCursorColumn() == b.AbsoluteCursorColumn() &&
         a.AbsoluteCursorRow() == b.AbsoluteCursorRow() && a.Attribute() == b.Attribute() &&
         a.WindowTop() == b.WindowTop() && a.WindowBottom() == b.WindowBottom();
}

void CheckFailed(const char* condition, const char* file, int line) {
  // Through the sanitizers' report channel, which libFuzzer keeps open when it closes the
  // program's standard error (-close_fd_mask).
  std::string summary =
      std::string("check failed: ") + file + ":" + std::to_string(line) + ": " + condition;
  __sanitizer_report_error_summary(summary.c_str());
  // abort runs no atexit handlers, so a failed check leaves the scratch directory behind.
  std::abort();
}

// clock is declared before scoped_clock_, so it is built first and destroyed after it.
DoorStage::DoorStage() : scoped_clock_(clock) {
  platform::SetCommandLine(std::vector<std::string>{});
  platform::ForgetConsoleLine();
  platform::ExitProc = nullptr;
  door::InstallPort(&port);
  door::DoorLoadInit();
}

DoorStage::~DoorStage() {
  // This body runs before the members are destroyed, so the global never points to a dead port.
  door::InstallPort(nullptr);
  platform::ExitProc = nullptr;
}

void DoorStage::StartRemoteAnsiCall(std::string_view caller) {
  door::Session.LocalMode = false;
  door::Session.Graphics = true;
  door::Session.GraphicsLevel = 3;
  door::Session.CurFore = 7;
  door::Session.LineCount = 1;
  door::Session.ChatAllowed = true;
  // The bottom row stays outside the window for the status line: of 25 rows, 1 to 24 scroll.
  console.GetScreen().SetWindow(1, 1, platform::Screen::kColumns, platform::Screen::kRows - 1);
  port.Receive(caller);
  port.HangUpAt(1);
}

}  // namespace fuzz
