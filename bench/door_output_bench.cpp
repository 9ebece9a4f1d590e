// A 64 KB ANSI screen written by the door for a caller with ANSI: through SendRaw into the port
// layer and the local emulation, which drives the console's screen cells. Once as one write, once
// a byte at a time, and once as a screen file shown with ShowFile (the file read, the key checks,
// the writer and the emulation). The baseline writes the same bytes straight into the screen
// cells as plain text, the least any local display has to do.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "door/door_session.h"
#include "door/door_start.h"
#include "door/output_writer.h"
#include "door/screen_file.h"
#include "platform/console/console.h"

namespace {

constexpr size_t kScreenBytes = 64 * 1024;

// ANSI art as drawing programs save it: colour changes every few characters, cursor positions,
// line ends, box-drawing characters of the PC set and erased line ends.
std::string AnsiScreen() {
  std::mt19937 random(7);
  const std::string colours[] = {"\x1b[0;31m", "\x1b[1;33m",      "\x1b[0;1;36;44m",
                                 "\x1b[37m",   "\x1b[1;5;32;40m", "\x1b[0m"};
  std::string bytes;
  while (bytes.size() < kScreenBytes) {
    switch (random() % 16) {
      case 0:
        bytes += "\r\n";
        break;
      case 1:
        bytes += "\x1b[" + std::to_string(random() % 24 + 1) + ";" +
                 std::to_string(random() % 80 + 1) + "H";
        break;
      case 2:
        bytes += "\x1b[K";
        break;
      case 3:
      case 4:
        bytes += colours[random() % std::size(colours)];
        break;
      default:
        for (int k = 0, n = static_cast<int>(random() % 12) + 1; k < n; ++k) {
          bytes += static_cast<char>(random() % 2 ? 0xB0 + random() % 48 : 'A' + random() % 26);
        }
        break;
    }
  }
  bytes.resize(kScreenBytes);
  // Whatever the cut left unfinished is ended, so every pass starts in plain text.
  bytes += "\x1b[0m";
  return bytes;
}

// A remote ANSI session on the console in memory; the port has no driver, so what is sent is
// handed to the port layer and goes no further.
void StartAnsiSession() {
  door::DoorLoadInit();
  door::Session.LocalMode = false;
  door::Session.Graphics = true;
  door::Session.LineCount = 1;
  platform::TheScreen().SetWindow(1, 1, 80, 24);
}

void BM_AnsiScreenInOneWrite(benchmark::State& state) {
  const std::string screen = AnsiScreen();
  StartAnsiSession();
  for (auto _ : state) door::SendRaw(screen);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * screen.size()));
}
BENCHMARK(BM_AnsiScreenInOneWrite)->Unit(benchmark::kMillisecond);

void BM_AnsiScreenByteByByte(benchmark::State& state) {
  const std::string screen = AnsiScreen();
  StartAnsiSession();
  for (auto _ : state) {
    for (const char& byte : screen) door::SendRaw(std::string_view(&byte, 1));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * screen.size()));
}
BENCHMARK(BM_AnsiScreenByteByByte)->Unit(benchmark::kMillisecond);

void BM_AnsiScreenByShowFile(benchmark::State& state) {
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("door_output_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(directory);
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(directory);
  const std::string screen = AnsiScreen();
  std::ofstream("art.ans", std::ios::binary) << screen;
  StartAnsiSession();
  door::Session.GraphicsLevel = 3;
  for (auto _ : state) door::ShowFile("art", false);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * screen.size()));
  std::filesystem::current_path(before);
  std::filesystem::remove_all(directory);
}
BENCHMARK(BM_AnsiScreenByShowFile)->Unit(benchmark::kMillisecond);

void BM_BaselinePlainTextIntoTheCells(benchmark::State& state) {
  const std::string screen = AnsiScreen();
  StartAnsiSession();
  platform::Screen& cells = platform::TheScreen();
  for (auto _ : state) cells.Write(screen);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * screen.size()));
}
BENCHMARK(BM_BaselinePlainTextIntoTheCells)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
