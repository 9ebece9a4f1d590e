// A 200 KB ANSI screen shown by the door, with the sysop's monitor in three states: not open, open
// with nobody attached, and with a watcher attached that reads every frame. The screen goes out
// byte by byte, as the screen-file display sends it, and every 4 KB the door waits (a wait that
// finds nothing at once, as a caller's full line or a More? prompt makes it): there the console
// draws and the monitor sends a watcher what changed. Reported: the time per screen, and what the
// watcher received per screen.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "bench/support/reading_watcher.h"
#include "door/door_session.h"
#include "door/door_start.h"
#include "door/key_wait.h"
#include "door/monitor/node_monitor.h"
#include "door/output_writer.h"
#include "platform/console/console.h"
#include "platform/system/clock.h"

namespace {

constexpr size_t kScreenBytes = 200 * 1024;
constexpr size_t kBytesPerWait = 4096;

enum MonitorUse { kNoMonitor, kNobodyAttached, kWatcherAttached };

// Rows of shaded blocks and text in changing colours, each row ended by CR LF, and now and then a
// cursor move back to the top, as long ANSI screens are drawn.
std::string LongAnsiScreen() {
  std::string bytes;
  for (int row = 0; bytes.size() < kScreenBytes; ++row) {
    if (row % 40 == 39) bytes += "\x1b[H";
    for (int block = 0; block < 8; ++block) {
      bytes += "\x1b[" + std::to_string(30 + (row + block) % 8) + ";" +
               std::to_string(40 + block % 8) + "m";
      bytes += std::string(3, static_cast<char>(0xB0 + (row + block) % 3));
      bytes += "row" + std::to_string(row % 100);
    }
    bytes += "\x1b[0m\r\n";
  }
  bytes.resize(kScreenBytes);
  return bytes + "\x1b[0m";
}

// A remote ANSI session on node 1; the port has no driver, so what is sent stops in the port layer.
void StartAnsiSession() {
  door::DoorLoadInit();
  door::Session.LocalMode = false;
  door::Session.Graphics = true;
  door::Session.NodeNumber = 1;
  door::Session.LineCount = 1;
  platform::TheScreen().SetWindow(1, 1, 80, 24);
}

void WaitingDoor() {
  door::WaitForInputUntil(platform::CurrentClock().MonotonicMs());
}

void BM_LongScreenWithTheMonitor(benchmark::State& state) {
  const auto monitor_use = static_cast<MonitorUse>(state.range(0));
  const std::string screen = LongAnsiScreen();
  char directory[] = "/tmp/monitor-bench-XXXXXX";
  ::setenv("DOOR_MONITOR_DIR", ::mkdtemp(directory), 1);
  StartAnsiSession();
  if (monitor_use != kNoMonitor) {
    door::monitor::EnableMonitor("bench");
    door::monitor::OpenMonitor();
  }
  std::optional<bench_support::ReadingWatcher> watcher;
  if (monitor_use == kWatcherAttached) {
    watcher.emplace(std::string(directory) + "/node1.sock");
    WaitingDoor();  // the door takes the watcher in
  }
  const size_t received_before = watcher ? watcher->Received() : 0;
  for (auto _ : state) {
    for (size_t at = 0; at < screen.size(); ++at) {
      door::SendRaw(std::string_view(&screen[at], 1));
      if (at % kBytesPerWait == kBytesPerWait - 1) WaitingDoor();
    }
    WaitingDoor();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * screen.size()));
  if (watcher) {
    // What has not arrived yet by now is not counted; the reader keeps up with the door.
    state.counters["watcher_kb_per_screen"] =
        static_cast<double>(watcher->Received() - received_before) / 1024.0 /
        static_cast<double>(state.iterations());
  }
  watcher.reset();
  door::monitor::CloseMonitor();
  ::rmdir(directory);
}
BENCHMARK(BM_LongScreenWithTheMonitor)
    ->ArgName("monitor")
    ->Arg(kNoMonitor)
    ->Arg(kNobodyAttached)
    ->Arg(kWatcherAttached)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
