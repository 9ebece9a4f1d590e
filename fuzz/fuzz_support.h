// What the fuzz targets share: a private working directory for the files they read, whole files
// written and read back, a check that stops the fuzzer when a property fails, and the stage of a
// door session on the test doubles.
//
// Targets run the code under test through platform::RunProgram, as main does: a Halt or a
// run-time error is one of the program's foreseen ends and no finding; a crash, a sanitizer
// report, a failed check or a slow input is. The programs' own messages (run-time error reports,
// the converter's lines) are noise here: run the targets with -close_fd_mask=3. Since a target
// works in a directory of its own, libFuzzer's corpus and artifact paths must be absolute.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console/screen.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_port.h"
#include "tests/support/recorded_diagnostics.h"
#include "tests/support/test_console.h"

namespace fuzz {

// Makes a new directory under the temporary directory the current one, once per process; it is
// removed when the process ends normally. Every target calls it before it writes a file.
void EnterScratchDirectory();

// The bytes as the whole content of `name` in the current directory.
void WriteFileBytes(const char* name, std::string_view bytes);
// The content of `name`; empty when there is no such file.
std::string ReadFileBytes(const char* name);
void RemoveFile(const char* name);

// The input as text.
inline std::string_view InputText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The same cells, cursor, attribute and window on both screens.
bool SameScreen(const platform::Screen& a, const platform::Screen& b);

// Reports the failed property and aborts, so that libFuzzer keeps the input.
[[noreturn]] void CheckFailed(const char* condition, const char* file, int line);

// A door session as a program load leaves it, on doubles: the console in memory with no keys
// scripted, a clock that moves only when waited on, the fake port installed, diagnostics that are
// only recorded, no command-line parameters, an empty exit chain, and the session record after
// DoorLoadInit.
class DoorStage {
 public:
  DoorStage();
  ~DoorStage();
  DoorStage(const DoorStage&) = delete;
  DoorStage& operator=(const DoorStage&) = delete;

  test_support::TestConsole console;
  test_support::FakeClock clock;
  test_support::FakePort port;
  test_support::RecordedDiagnostics diagnostics;

  // Turns the stage into a remote ANSI session as DoorStart leaves one, with the chat allowed,
  // the window on rows 1-24, and `caller` as the bytes the caller sends before hanging up.
  void StartRemoteAnsiCall(std::string_view caller);

 private:
  test_support::ScopedClock scoped_clock_;
};

}  // namespace fuzz

#define FUZZ_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : ::fuzz::CheckFailed(#condition, __FILE__, __LINE__))
