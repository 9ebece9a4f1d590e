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
//
// BM_StopKeyDuringTheDisplay: a 16 MB screen, and a blank typed once the caller has received
// the first 256 KB, by the caller (argument 0) or at the sysop's keyboard (argument 1).
// `stop_ms` is the time from the key's write to ShowFile's return, the largest of the
// iterations.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "door/door_session.h"
#include "door/door_start.h"
#include "door/key_input.h"
#include "door/port.h"
#include "door/screen_file.h"
#include "door/session_port.h"
#include "platform/console.h"
#include "platform/program_exit.h"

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

// The reading end of a socketpair: a thread counts what arrives and, once `key_after` bytes have
// come, writes the key into `key_descriptor` (its own end, or the sysop's terminal) and notes
// when.
class Caller {
 public:
  Caller() {
    int ends[2];
    ::socketpair(AF_UNIX, SOCK_STREAM, 0, ends);
    door_end_ = ends[0];
    caller_end_ = ends[1];
    reader_ = std::thread([this] {
      char buffer[65536];
      for (ssize_t n; (n = ::read(caller_end_, buffer, sizeof buffer)) > 0;) {
        const size_t total = received_.fetch_add(static_cast<size_t>(n)) + static_cast<size_t>(n);
        const int key_fd = key_descriptor_.load();
        if (key_fd >= 0 && total >= key_after_.load()) {
          key_descriptor_.store(-1);
          key_written_at_ = SteadyClock::now();
          (void)!::write(key_fd, " ", 1);
          key_written_.store(true);
        }
      }
    });
  }
  ~Caller() {
    ::shutdown(door_end_, SHUT_RDWR);
    reader_.join();
    ::close(door_end_);
    ::close(caller_end_);
  }

  int DoorEnd() const { return door_end_; }
  int CallerEnd() const { return caller_end_; }
  size_t Received() const { return received_.load(); }
  // The key goes to `fd` once `bytes` more than so far have arrived.
  void TypeKeyAfter(size_t bytes, int fd) {
    key_written_.store(false);
    key_after_.store(Received() + bytes);
    key_descriptor_.store(fd);
  }
  bool KeyWritten() const { return key_written_.load(); }
  SteadyClock::time_point KeyWrittenAt() const { return key_written_at_; }

 private:
  int door_end_ = -1, caller_end_ = -1;
  std::atomic<size_t> received_ = 0;
  std::atomic<size_t> key_after_ = 0;
  std::atomic<int> key_descriptor_ = -1;
  std::atomic<bool> key_written_ = false;
  SteadyClock::time_point key_written_at_;
  std::thread reader_;
};

// The sysop's keyboard: a pseudo-terminal whose slave side is the console's input.
struct Terminal {
  int master = -1;
  int slave = -1;
  Terminal() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ::grantpt(master);
    ::unlockpt(master);
    slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  }
};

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
  Caller& TheCaller() { return caller_; }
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

  Terminal terminal_;
  std::filesystem::path directory_;
  Caller caller_;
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

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

void BM_ShowFile200KToSocketCaller(benchmark::State& state) {
  Door& door = TheDoor();
  if (!door.Opened()) {
    state.SkipWithError("the session port did not open");
    return;
  }
  const std::string screen = PlainTextScreen(kScreenBytes);
  Caller baseline_caller;
  double baseline_seconds = 0;
  double show_seconds = 0;
  for (auto _ : state) {
    const size_t baseline_before = baseline_caller.Received();
    const SteadyClock::time_point baseline_start = SteadyClock::now();
    WriteAll(baseline_caller.DoorEnd(), screen);
    while (baseline_caller.Received() < baseline_before + screen.size()) {
      std::this_thread::yield();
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
  Caller& caller = door.TheCaller();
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
