// A screen file shown to an ANSI caller on a socket, along the whole door path: the file read, the
// key checks before the bytes (on the caller's line and on the sysop's keyboard, a
// pseudo-terminal), the writer, the local emulation into the sysop's screen cells and the session
// port into the socket. The door runs as a session on a socket does: the console with
// ctrl_break_ends_program off, the session port from DOOR_COM1, the transmit wait installed.
//
// BM_ShowFile200KToSocketCaller: a 200 KB plain-text screen, each iteration ending when the
// caller (a thread reading the other end of a socketpair) has received all of it. In the same
// iterations the baseline: write() of the same bytes into a socketpair of its own, until its
// reader has them. `baseline_us` is that baseline; `times_baseline` is ShowFile's time over it.
// BM_ShowFile200KLocal: the same screen in a local session, the sysop's screen and keyboard only.
//
// BM_StopKeyDuringTheDisplay: a 16 MB screen, and a blank typed once the caller has received
// the first 256 KB, by the caller (argument 0) or at the sysop's keyboard (argument 1).
// `stop_ms` is the time from the key's write to ShowFile's return, the largest of the
// iterations.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "bench/support/pseudo_terminal.h"
#include "bench/support/socket_caller.h"
#include "door/door_session.h"
#include "door/door_start.h"
#include "door/key_wait.h"
#include "door/line/port.h"
#include "door/screen_file.h"
#include "door/session_port.h"
#include "door/transmit_wait.h"
#include "platform/console/console.h"
#include "platform/files/program_exit.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr size_t kScreenBytes = 200 * 1024;
constexpr size_t kLongScreenBytes = 16 * 1024 * 1024;
constexpr size_t kBytesBeforeStopKey = 256 * 1024;

// Lines of 1 to 79 letters, blanks and PC graphics, CR LF: a plain-text screen.
std::string PlainTextScreen(size_t size) {
  std::mt19937 random(3);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution(low, high)(random); };
  std::string text;
  text.reserve(size);
  while (text.size() < size) {
    for (int i = pick(1, 79); i > 0; --i) {
      const int kind = pick(0, 99);
      text += kind < 15   ? ' '
              : kind < 95 ? static_cast<char>(pick('a', 'z'))
                          : static_cast<char>(pick(0xB0, 0xDF));
    }
    text += "\r\n";
  }
  text.resize(size);
  return text;
}

// Runs `body` as the program runs the door, but with an empty exit chain: the console stays up
// for the next iteration.
void RunAsDoor(const std::function<void()>& body) {
  const platform::ExitProcedure chain = platform::ExitProc;
  platform::ExitProc = nullptr;
  platform::RunProgram(body);
  platform::ExitProc = chain;
}

// The door of this process: the console (keys from the terminal, the screen kept in memory), a
// working directory with the screens, and a remote ANSI session on the caller's socket.
class Door {
 public:
  Door() {
    platform::ConsoleOptions options{.ctrl_break_ends_program = false};
    options.input_descriptor = terminal_.slave;
    options.output_descriptor = -1;
    platform::StartConsole(options);
    directory_ =
        std::filesystem::temp_directory_path() / ("show_file_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory_);
    std::filesystem::current_path(directory_);
    WriteFile("screen.asc", PlainTextScreen(kScreenBytes));
    WriteFile("long.asc", PlainTextScreen(kLongScreenBytes));

    const std::string line = "fd:" + std::to_string(caller_.DoorEnd()) + ",raw";
    ::setenv("DOOR_COM1", line.c_str(), 1);
    door::DoorLoadInit();
    door::InstallSessionPort();
    door::Session.PortNumber = 0;
    door::Session.PortRate = 38400;
    door::Session.LocalMode = false;
    door::Session.GraphicsLevel = 3;
    door::Session.Graphics = true;
    door::Session.CurFore = 7;
    door::Session.CurBack = 0;
    door::Session.StatusLineOn = false;
    door::Session.ChatAllowed = true;
    platform::TheScreen().SetWindow(1, 1, 80, 24);
    opened_ = door::ThePort().PortOpen();
    door::ThePort().SetTransmitWait(door::WaitForTransmitRoom);
    platform::TheConsole().NoteEndSignals();
  }
  ~Door() {
    door::ThePort().SetTransmitWait(nullptr);
    door::ThePort().PortClose();
    std::filesystem::current_path(directory_.parent_path());
    std::filesystem::remove_all(directory_);
  }

  bool Opened() const { return opened_; }
  bench_support::SocketCaller& TheCaller() { return caller_; }
  int SysopKeyboard() const { return terminal_.master; }

  // ShowFile as the door program calls it, and then what the door's next wait does: the rest of
  // the transmit buffer goes out, until the caller has `expected` bytes more than `before`.
  void Show(const char* name, size_t before, size_t expected) {
    RunAsDoor([name] { door::ShowFile(name, false); });
    door::Port& port = door::ThePort();
    while (caller_.Received() < before + expected) {
      port.PortFlush();
      std::this_thread::yield();
    }
  }

  // Throws away the keys the door has not read, on both sides.
  void ForgetKeys() {
    RunAsDoor([] {
      while (door::KeyWaitingRaw()) door::GetKey();
    });
  }

 private:
  static void WriteFile(const char* name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }

  bench_support::PseudoTerminal terminal_;
  std::filesystem::path directory_;
  bench_support::SocketCaller caller_;
  bool opened_ = false;
};

Door& TheDoor() {
  static Door door;
  return door;
}

// What ShowFile sends for a screen: the screen, then the colours put back.
size_t BytesShown(size_t screen_bytes) {
  return screen_bytes + std::string_view("\x1b[0;37m\x1b[40m").size();
}

void BM_ShowFile200KToSocketCaller(benchmark::State& state) {
  Door& door = TheDoor();
  if (!door.Opened()) {
    state.SkipWithError("the session port did not open");
    return;
  }
  const std::string screen = PlainTextScreen(kScreenBytes);
  bench_support::SocketCaller baseline_caller;
  double baseline_seconds = 0;
  double show_seconds = 0;
  for (auto _ : state) {
    const SteadyClock::time_point baseline_start = SteadyClock::now();
    bench_support::WriteAll(baseline_caller.DoorEnd(), screen);
    if (!baseline_caller.WaitFor(screen.size())) {
      state.SkipWithError("the caller did not get the screen");
      break;
    }
    baseline_seconds += std::chrono::duration<double>(SteadyClock::now() - baseline_start).count();

    const size_t before = door.TheCaller().Received();
    const SteadyClock::time_point start = SteadyClock::now();
    door.Show("screen", before, BytesShown(kScreenBytes));
    const double seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
    state.SetIterationTime(seconds);
    show_seconds += seconds;
  }
  state.counters["baseline_us"] = 1e6 * baseline_seconds / static_cast<double>(state.iterations());
  state.counters["times_baseline"] = show_seconds / baseline_seconds;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kScreenBytes));
}
BENCHMARK(BM_ShowFile200KToSocketCaller)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same screen in a local session: no caller, only the sysop's screen and keyboard.
void BM_ShowFile200KLocal(benchmark::State& state) {
  TheDoor();
  door::Session.LocalMode = true;
  for (auto _ : state) RunAsDoor([] { door::ShowFile("screen", false); });
  door::Session.LocalMode = false;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kScreenBytes));
}
BENCHMARK(BM_ShowFile200KLocal)->Unit(benchmark::kMicrosecond);

void BM_StopKeyDuringTheDisplay(benchmark::State& state) {
  Door& door = TheDoor();
  if (!door.Opened()) {
    state.SkipWithError("the session port did not open");
    return;
  }
  bench_support::SocketCaller& caller = door.TheCaller();
  const int key_descriptor = state.range(0) == 0 ? caller.CallerEnd() : door.SysopKeyboard();
  double worst_ms = 0;
  double total_ms = 0;
  for (auto _ : state) {
    door.ForgetKeys();
    caller.TypeKeyAfter(kBytesBeforeStopKey, key_descriptor);
    RunAsDoor([] { door::ShowFile("long", false); });
    const SteadyClock::time_point stopped = SteadyClock::now();
    if (!caller.KeyWritten()) {
      state.SkipWithError("the display ended before the key was typed");
      return;
    }
    const double ms =
        std::chrono::duration<double, std::milli>(stopped - caller.KeyWrittenAt()).count();
    state.SetIterationTime(ms / 1000);
    worst_ms = std::max(worst_ms, ms);
    total_ms += ms;
    // What the display left in the transmit buffer goes out before the next one.
    door::ThePort().PortDrain();
  }
  state.counters["stop_ms"] = worst_ms;
  state.counters["mean_stop_ms"] = total_ms / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StopKeyDuringTheDisplay)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
