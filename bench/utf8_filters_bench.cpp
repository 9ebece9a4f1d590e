// The UTF-8 filters of the caller's line on a 200 KB screen. Baseline: appending the same bytes
// unchanged, which is what a line without ",utf8" does with them. The encoder is run on plain
// ASCII text (which it passes in runs), on an ANSI screen of coloured text with PC graphics, and
// on that screen a byte per call as the door's writer sends ordinary characters; the decoder on
// what a UTF-8 caller types: letters with now and then an accented one.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>

#include "door/line/utf8_encoder.h"
#include "shared/cp437.h"
#include "shared/utf8_decoder.h"

namespace {

constexpr size_t kScreenSize = 200 * 1024;

std::string PlainText() {
  std::string text;
  while (text.size() < kScreenSize) text += "The quick brown fox jumps over the lazy dog.\r\n";
  text.resize(kScreenSize);
  return text;
}

// Lines of coloured text as an ANSI screen has them: colour changes, letters and blanks, PC
// graphics (a fifth of the characters), CR LF.
std::string AnsiScreen() {
  std::mt19937 random(7);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution(low, high)(random); };
  std::string screen;
  while (screen.size() < kScreenSize) {
    screen += "\x1b[1;3" + std::to_string(pick(0, 7)) + "m";
    for (int i = pick(10, 79); i > 0; --i) {
      const int kind = pick(0, 9);
      screen += kind < 2 ? static_cast<char>(pick(0xB0, 0xDF)) : static_cast<char>(pick('a', 'z'));
    }
    screen += "\r\n";
  }
  screen.resize(kScreenSize);
  return screen;
}

// Typed letters, one in twenty accented (two bytes of UTF-8).
std::string TypedUtf8() {
  std::mt19937 random(5);
  std::string typed;
  while (typed.size() < kScreenSize) {
    if (std::uniform_int_distribution(0, 19)(random) == 0) {
      typed += shared::Cp437ToUtf8(0x82);
    } else {
      typed += static_cast<char>(std::uniform_int_distribution('a', 'z')(random));
    }
  }
  return typed;
}

void BM_BaselineAppendUnchanged(benchmark::State& state) {
  const std::string screen = AnsiScreen();
  std::string out;
  for (auto _ : state) {
    out.clear();
    out.append(screen);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * screen.size()));
}
BENCHMARK(BM_BaselineAppendUnchanged)->Unit(benchmark::kMicrosecond);

void EncodeInPieces(benchmark::State& state, const std::string& text, size_t piece) {
  std::string out;
  for (auto _ : state) {
    door::Utf8Encoder encoder;
    out.clear();
    for (size_t at = 0; at < text.size(); at += piece) {
      encoder.Encode(std::string_view(text).substr(at, piece), out);
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_EncodePlainTextWhole(benchmark::State& state) {
  EncodeInPieces(state, PlainText(), kScreenSize);
}
BENCHMARK(BM_EncodePlainTextWhole)->Unit(benchmark::kMicrosecond);

void BM_EncodeAnsiScreenWhole(benchmark::State& state) {
  EncodeInPieces(state, AnsiScreen(), kScreenSize);
}
BENCHMARK(BM_EncodeAnsiScreenWhole)->Unit(benchmark::kMicrosecond);

void BM_EncodeAnsiScreenByteAtATime(benchmark::State& state) {
  EncodeInPieces(state, AnsiScreen(), 1);
}
BENCHMARK(BM_EncodeAnsiScreenByteAtATime)->Unit(benchmark::kMicrosecond);

void BM_DecodeTypedText(benchmark::State& state) {
  const std::string typed = TypedUtf8();
  std::string out;
  for (auto _ : state) {
    shared::Utf8Decoder decoder;
    out.clear();
    decoder.Decode(typed, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * typed.size()));
}
BENCHMARK(BM_DecodeTypedText)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
