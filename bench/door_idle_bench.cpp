// A door waiting for a key on a terminal. The door's thread sits in GetKey of a local session with
// the status line on for ten seconds; then a key is typed into the terminal. Reported: the
// processor time the wait took (per cent of one core), how long the typed key took to reach the
// door, how often the wait woke, and whether the status line showed the current minutes when the
// key came (a minute boundary passes during the wait). Three runs: without the sysop's monitor,
// with the monitor open and nobody attached, and with a watcher attached that reads every frame.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "bench/support/pseudo_terminal.h"
#include "bench/support/reading_watcher.h"
#include "door/door_session.h"
#include "door/door_start.h"
#include "door/idle_limit.h"
#include "door/key_wait.h"
#include "door/monitor/node_monitor.h"
#include "door/status_line.h"
#include "platform/console/console.h"
#include "platform/system/clock.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr auto kIdleTime = std::chrono::seconds(10);
// The session started this long ago, so that the minutes left change 5 s into the wait.
constexpr int kSessionAgeSeconds = 5 * 60 + 55;

// The system clock, counting the waits made on it. Its monotonic time can be set back, so that a
// session marked as started then is older than it is.
class CountingClock : public platform::Clock {
 public:
  uint64_t MonotonicMs() override { return system_.MonotonicMs() - set_back_ms; }
  void Delay(uint32_t milliseconds) override { system_.Delay(milliseconds); }
  void WaitForInput(std::span<platform::InputSource* const> sources, uint64_t deadline) override {
    waits.fetch_add(1);
    system_.WaitForInput(sources, deadline);
  }
  std::atomic<int> waits{0};
  uint64_t set_back_ms = 0;

 private:
  platform::Clock& system_ = platform::SystemClock();
};

enum MonitorUse { kNoMonitor, kNobodyAttached, kWatcherAttached };

// The program's console on a pseudo-terminal, for every run; everything the door draws is read
// away, as a terminal would.
const bench_support::PseudoTerminal& ConsoleTerminal() {
  static const bench_support::PseudoTerminal terminal = [] {
    bench_support::PseudoTerminal opened;
    platform::ConsoleOptions options;
    options.ctrl_break_ends_program = false;
    options.input_descriptor = opened.slave;
    options.output_descriptor = opened.slave;
    platform::StartConsole(options);
    std::thread([master = opened.master] {
      char buffer[4096];
      for (;;) {
        pollfd readable{master, POLLIN, 0};
        if (::poll(&readable, 1, -1) > 0 && ::read(master, buffer, sizeof buffer) <= 0) return;
      }
    }).detach();
    return opened;
  }();
  return terminal;
}

double ThreadCpuSeconds() {
  timespec now;
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// A local session after start-up, as DoorStart leaves it, without the log-in.
void StartLocalSession(CountingClock& clock) {
  door::DoorLoadInit();
  door::Session.LocalMode = true;
  door::Session.Graphics = true;
  door::Session.ChatAllowed = true;
  door::Session.NodeNumber = 1;
  door::Session.UserName = "Bench Caller";
  door::Session.MinutesAllowed = 100;
  door::Session.TimeLimitOn = true;
  door::Session.MinMinutesLeft = 1;
  door::Session.StatusRedraw = true;
  clock.set_back_ms = kSessionAgeSeconds * 1000;
  door::MarkSessionStart();
  clock.set_back_ms = 0;
  platform::TheScreen().SetWindow(1, 1, 80, 24);
  door::DrawStatusLine();
  door::MarkActivity();
}

void BM_DoorWaitingForAKey(benchmark::State& state) {
  const auto monitor_use = static_cast<MonitorUse>(state.range(0));
  char monitor_directory[] = "/tmp/door-idle-bench-XXXXXX";
  ::setenv("DOOR_MONITOR_DIR", ::mkdtemp(monitor_directory), 1);
  if (monitor_use != kNoMonitor) door::monitor::EnableMonitor("bench");
  const bench_support::PseudoTerminal& terminal = ConsoleTerminal();
  CountingClock clock;
  platform::SetCurrentClock(&clock);

  for (auto _ : state) {
    std::atomic<bool> waiting{false};
    double idle_cpu = 0;
    int idle_waits = 0;
    SteadyClock::time_point key_arrived;
    std::thread door_thread([&] {
      StartLocalSession(clock);
      door::monitor::OpenMonitor();
      const double cpu_before = ThreadCpuSeconds();
      const int waits_before = clock.waits.load();
      waiting.store(true);
      const char key = door::GetKey();
      key_arrived = SteadyClock::now();
      idle_cpu = ThreadCpuSeconds() - cpu_before;
      idle_waits = clock.waits.load() - waits_before;
      door::monitor::CloseMonitor();
      benchmark::DoNotOptimize(key);
    });
    while (!waiting.load()) std::this_thread::yield();
    std::optional<bench_support::ReadingWatcher> watcher;
    if (monitor_use == kWatcherAttached) {
      watcher.emplace(std::string(monitor_directory) + "/node1.sock");
    }
    const SteadyClock::time_point idle_start = SteadyClock::now();
    std::this_thread::sleep_until(idle_start + kIdleTime);
    const SteadyClock::time_point typed = SteadyClock::now();
    (void)!::write(terminal.master, "k", 1);
    door_thread.join();

    const double idle_seconds = std::chrono::duration<double>(typed - idle_start).count();
    const double latency = std::chrono::duration<double>(key_arrived - typed).count();
    state.SetIterationTime(latency);
    state.counters["idle_cpu_percent"] = 100.0 * idle_cpu / idle_seconds;
    state.counters["key_latency_ms"] = latency * 1000.0;
    state.counters["wakeups_per_s"] = idle_waits / idle_seconds;
    // The minutes field as drawn, against the minutes left now (the door has stopped drawing).
    std::string shown;
    for (int column = 73; column <= 75; ++column) {
      shown += static_cast<char>(platform::TheScreen().At(column, 25).character);
    }
    const std::string expected = std::to_string(door::MinutesLeft());
    state.counters["status_current"] = shown.compare(0, expected.size(), expected) == 0 ? 1 : 0;
    if (watcher) state.counters["watcher_bytes"] = static_cast<double>(watcher->Received());
  }

  platform::SetCurrentClock(nullptr);
  ::rmdir(monitor_directory);
}
BENCHMARK(BM_DoorWaitingForAKey)
    ->ArgName("monitor")
    ->Arg(kNoMonitor)
    ->Arg(kNobodyAttached)
    ->Arg(kWatcherAttached)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
