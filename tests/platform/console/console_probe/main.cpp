// A small console program for the pseudo-terminal tests.
//   console_probe console  - starts the console, shows "ready" and a row of every byte, reads one
//                            key and ends with its code (an extended key: its scan code); the key
//                            "e" ends it with run-time error 5 instead.
//   console_probe exit     - starts the console, shows "ready", reads one key and ends through
//                            exit(7), without the exit chain.
//   console_probe single   - reads two single keys and prints their codes.
//   console_probe quiet    - starts the console without drawing, reads one key, then waits for
//                            300 ms and prints how often the wait woke up.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/console/console.h"
#include "platform/console/single_key.h"
#include "platform/files/program_exit.h"
#include "platform/system/clock.h"

namespace {

void ConsoleProbe() {
  platform::StartConsole(platform::ConsoleOptions{});
  platform::Screen& screen = platform::TheScreen();
  for (int row = 0; row < 4; ++row) {
    std::string bytes;
    for (int i = 0; i < 64; ++i) bytes += static_cast<char>(row * 64 + i);
    screen.WriteDirect(1, 10 + row, bytes, 0x1F);
  }
  screen.Write("ready");
  char key = platform::TheKeyboard().ReadKey();
  if (key == 'e') platform::RunError(5);
  if (key == '\0') key = platform::TheKeyboard().ReadKey();
  platform::Halt(static_cast<unsigned char>(key));
}

void ExitProbe() {
  platform::StartConsole(platform::ConsoleOptions{});
  platform::TheScreen().Write("ready");
  platform::TheKeyboard().ReadKey();
  std::exit(7);
}

void QuietProbe() {
  platform::StartConsole(platform::ConsoleOptions{.output_descriptor = -1});
  std::printf("ready\n");
  std::fflush(stdout);
  platform::Keyboard& keyboard = platform::TheKeyboard();
  keyboard.ReadKey();
  platform::Clock& clock = platform::CurrentClock();
  const uint64_t deadline = clock.MonotonicMs() + 300;
  int wakes = 0;
  while (clock.MonotonicMs() < deadline) {
    keyboard.WaitForInput({}, deadline);
    ++wakes;
  }
  std::printf("wakes %d\n", wakes);
}

void SingleKeyProbe() {
  std::printf("ready\n");
  std::fflush(stdout);
  int first = static_cast<unsigned char>(platform::ReadSingleKey());
  int second = static_cast<unsigned char>(platform::ReadSingleKey());
  std::printf("keys %d %d\n", first, second);
}

}  // namespace

int main(int argc, char** argv) {
  std::string_view mode = argc > 1 ? argv[1] : "";
  return platform::RunProgram([mode] {
    if (mode == "console") ConsoleProbe();
    if (mode == "exit") ExitProbe();
    if (mode == "single") SingleKeyProbe();
    if (mode == "quiet") QuietProbe();
  });
}
