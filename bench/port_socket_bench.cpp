// A 200 KB screen handed to the port layer for a caller on a socket, a byte or a line at a time;
// the port gathers it in its transmit buffer so that the screen goes out in a few writes. Baseline:
// one write of the whole screen. For scale: one write per byte (no transmit buffer), and a virtual
// call per byte into a port that only stores the byte (what the interface costs before any port
// layer does anything).
//
// Each iteration ends when the caller (a thread reading the other end of a socketpair) has
// received the whole screen.
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <random>
#include <string>
#include <thread>

#include "bench/support/socket_caller.h"
#include "door/line/line_port.h"
#include "door/line/port_address.h"
#include "platform/system/descriptor_io.h"

namespace {

constexpr size_t kScreenSize = 200 * 1024;

// Lines of coloured text as an ANSI screen has them: colour changes, letters and blanks, PC
// graphics, now and then an FFh (which telnet sends twice), CR LF.
std::string AnsiScreen() {
  std::mt19937 random(11);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution(low, high)(random); };
  std::string screen;
  screen.reserve(kScreenSize);
  while (screen.size() < kScreenSize) {
    screen += "\x1b[1;3" + std::to_string(pick(0, 7)) + "m";
    for (int i = pick(10, 79); i > 0; --i) {
      const int kind = pick(0, 999);
      if (kind < 150) {
        screen += ' ';
      } else if (kind < 850) {
        screen += static_cast<char>(pick('a', 'z'));
      } else if (kind < 999) {
        screen += static_cast<char>(pick(0xB0, 0xDF));
      } else {
        screen += '\xFF';
      }
    }
    screen += "\r\n";
  }
  screen.resize(kScreenSize);
  return screen;
}

size_t BytesOnTheLine(const std::string& screen, bool telnet) {
  size_t doubled = 0;
  for (char c : screen) doubled += static_cast<uint8_t>(c) == 0xFF;
  return screen.size() + (telnet ? doubled : 0);
}

void BM_BaselineOneWriteOfTheScreen(benchmark::State& state) {
  const std::string screen = AnsiScreen();
  bench_support::SocketCaller caller;
  for (auto _ : state) {
    bench_support::WriteAll(caller.DoorEnd(), screen);
    if (!caller.WaitFor(screen.size())) {
      state.SkipWithError("the caller did not get the screen");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * screen.size()));
}
BENCHMARK(BM_BaselineOneWriteOfTheScreen)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The screen handed to the installed port in pieces of `piece` bytes, then flushed.
void PortSendInPieces(benchmark::State& state, const char* options, bool telnet, size_t piece) {
  const std::string screen = AnsiScreen();
  bench_support::SocketCaller caller;
  door::LinePort port(*door::ParsePortAddress("fd:" + std::to_string(caller.DoorEnd()) + options),
                      38400);
  if (!port.PortOpen()) {
    state.SkipWithError("the port did not open");
    return;
  }
  const size_t on_the_line = BytesOnTheLine(screen, telnet);
  // As the writer reaches it: through the installed port.
  door::InstallPort(&port);
  door::Port& installed = door::ThePort();
  for (auto _ : state) {
    for (size_t at = 0; at < screen.size(); at += piece) {
      installed.PortSend(std::string_view(screen).substr(at, piece));
    }
    installed.PortFlush();
    if (!caller.WaitFor(on_the_line, [&] { installed.PortFlush(); })) {
      state.SkipWithError("the caller did not get the screen");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * screen.size()));
  door::InstallPort(nullptr);
  port.PortClose();
}

void BM_PortSendByteAtATimeTelnet(benchmark::State& state) {
  PortSendInPieces(state, "", true, 1);
}
BENCHMARK(BM_PortSendByteAtATimeTelnet)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PortSendByteAtATimeRaw(benchmark::State& state) {
  PortSendInPieces(state, ",raw", false, 1);
}
BENCHMARK(BM_PortSendByteAtATimeRaw)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Runs of ordinary characters as one call each, about a screen line.
void BM_PortSendLineAtATimeTelnet(benchmark::State& state) {
  PortSendInPieces(state, "", true, 80);
}
BENCHMARK(BM_PortSendLineAtATimeTelnet)->Unit(benchmark::kMicrosecond)->UseRealTime();

// What a call through the port interface costs by itself: a virtual call per byte into an
// implementation that only stores it. No port layer can send a byte-wise screen for less.
class StoringPort : public door::Port {
 public:
  bool PortOpen() override { return true; }
  void PortClose() override {}
  void PortDrain() override {}
  void PortSend(std::string_view text) override {
    for (const char c : text) {
      if (used_ == sizeof bytes_) used_ = 0;
      bytes_[used_++] = c;
    }
  }
  bool PortCharReady() override { return false; }
  char PortReadChar() override { return '\0'; }
  bool PortCarrier() override { return true; }
  void PortDropDtr() override {}
  void PortFlush() override { benchmark::DoNotOptimize(bytes_); }
  bool HasBufferedInput() override { return false; }
  int PollDescriptor() override { return -1; }

 private:
  char bytes_[16384];
  size_t used_ = 0;
};

void BM_ForScaleVirtualCallPerByte(benchmark::State& state) {
  const std::string screen = AnsiScreen();
  StoringPort storing;
  door::InstallPort(&storing);
  door::Port& installed = door::ThePort();
  for (auto _ : state) {
    for (const char& byte : screen) installed.PortSend(std::string_view(&byte, 1));
    installed.PortFlush();
  }
  door::InstallPort(nullptr);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * screen.size()));
}
BENCHMARK(BM_ForScaleVirtualCallPerByte)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ForScaleOneWritePerByte(benchmark::State& state) {
  const std::string screen = AnsiScreen();
  bench_support::SocketCaller caller;
  for (auto _ : state) {
    for (const char& byte : screen)
      bench_support::WriteAll(caller.DoorEnd(), std::string_view(&byte, 1));
    if (!caller.WaitFor(screen.size())) {
      state.SkipWithError("the caller did not get the screen");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * screen.size()));
}
BENCHMARK(BM_ForScaleOneWritePerByte)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
