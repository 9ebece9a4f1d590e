// The local screen and its terminal renderer. A door pushes whole ANSI screens (up to 64 KB)
// through Screen::Write and draws after every key wait, so both must cost next to nothing.
// Baselines: storing the same bytes into a plain cell array without any console rules, and
// appending the bytes of 2000 glyphs to a string, the least any full redraw has to produce.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>

#include "platform/console/screen.h"
#include "platform/console/terminal_renderer.h"
#include "shared/cp437.h"

namespace {

constexpr size_t kTextSize = 64 * 1024;
constexpr int kCells = platform::Screen::kColumns * platform::Screen::kRows;

// Lines of 1 to 120 bytes (some wrap), mostly letters and blanks, some PC graphics, an
// occasional backspace or bell, ended by CR LF.
std::string MixedText() {
  std::mt19937 random(7);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution(low, high)(random); };
  std::string text;
  text.reserve(kTextSize);
  while (text.size() < kTextSize) {
    int length = pick(1, 120);
    for (int i = 0; i < length; ++i) {
      int kind = pick(0, 99);
      if (kind < 15) {
        text += ' ';
      } else if (kind < 90) {
        text += static_cast<char>(pick('a', 'z'));
      } else if (kind < 98) {
        text += static_cast<char>(pick(0xB0, 0xDF));
      } else if (kind < 99) {
        text += '\b';
      } else {
        text += '\a';
      }
    }
    text += "\r\n";
  }
  text.resize(kTextSize);
  return text;
}

void BM_ScreenWrite64K(benchmark::State& state) {
  const std::string text = MixedText();
  platform::Screen screen;
  screen.SetWindow(1, 1, 80, 24);
  for (auto _ : state) {
    screen.Write(text);
    benchmark::DoNotOptimize(screen.TakeBells());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ScreenWrite64K)->Unit(benchmark::kMicrosecond);

// The way the pipe-code writer sends ordinary text: one byte per call.
void BM_ScreenWrite64KByteAtATime(benchmark::State& state) {
  const std::string text = MixedText();
  platform::Screen screen;
  screen.SetWindow(1, 1, 80, 24);
  for (auto _ : state) {
    for (char byte : text) screen.Write(byte);
    benchmark::DoNotOptimize(screen.TakeBells());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ScreenWrite64KByteAtATime)->Unit(benchmark::kMicrosecond);

void BM_BaselineStoreBytesIntoCells(benchmark::State& state) {
  const std::string text = MixedText();
  std::array<uint16_t, kCells> cells{};
  for (auto _ : state) {
    size_t position = 0;
    for (char byte : text) {
      cells[position] = static_cast<uint16_t>(0x0700 | static_cast<uint8_t>(byte));
      if (++position == cells.size()) position = 0;
    }
    benchmark::DoNotOptimize(cells.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_BaselineStoreBytesIntoCells)->Unit(benchmark::kMicrosecond);

// Two full screens that differ in every cell, glyph and colour, drawn in turn.
void BM_RenderFullChange(benchmark::State& state) {
  platform::Screen screens[2];
  for (int i = 0; i < kCells; ++i) {
    int column = i % 80 + 1, row = i / 80 + 1;
    screens[0].WriteDirect(column, row, std::string(1, static_cast<char>('A' + i % 26)),
                           static_cast<uint8_t>(0x07 + (i / 7) % 8));
    screens[1].WriteDirect(column, row, std::string(1, static_cast<char>(0xB0 + i % 48)),
                           static_cast<uint8_t>(0x1E + (i / 5) % 8));
  }
  platform::TerminalRenderer renderer;
  renderer.Render(screens[1]);
  size_t bytes = 0;
  int turn = 0;
  for (auto _ : state) {
    std::string out = renderer.Render(screens[turn]);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
    turn ^= 1;
  }
  state.counters["frame_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RenderFullChange)->Unit(benchmark::kMicrosecond);

void BM_BaselineAppendFullFrameGlyphs(benchmark::State& state) {
  for (auto _ : state) {
    std::string out;
    for (int i = 0; i < kCells; ++i) {
      out.append(shared::Cp437ToUtf8(static_cast<uint8_t>(0xB0 + i % 48)));
    }
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_BaselineAppendFullFrameGlyphs)->Unit(benchmark::kMicrosecond);

// One row of text rewritten, as a prompt or the status line changes.
void BM_RenderOneLineChange(benchmark::State& state) {
  const std::string lines[2] = {std::string(80, 'x'), std::string(80, 'y')};
  platform::Screen screen;
  platform::TerminalRenderer renderer;
  renderer.Render(screen);
  size_t bytes = 0;
  int turn = 0;
  for (auto _ : state) {
    screen.WriteDirect(1, 12, lines[turn], 0x1E);
    std::string out = renderer.Render(screen);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
    turn ^= 1;
  }
  state.counters["frame_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RenderOneLineChange)->Unit(benchmark::kMicrosecond);

void BM_RenderNoChange(benchmark::State& state) {
  platform::Screen screen;
  platform::TerminalRenderer renderer;
  renderer.Render(screen);
  for (auto _ : state) benchmark::DoNotOptimize(renderer.Render(screen));
}
BENCHMARK(BM_RenderNoChange)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
