// Each converter over 1 MB of mixed screen text in memory, unit by unit and with runs of ordinary
// characters copied whole, against the baseline of a rule that changes nothing going the same way.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "colourconv/pcb_to_ansi.h"
#include "colourconv/pcb_to_telegard.h"
#include "colourconv/pipe_to_telegard.h"
#include "colourconv/unit_stream.h"
#include "colourconv/wildcat_to_telegard.h"
#include "tests/support/memory_unit_stream.h"

namespace {

constexpr size_t kInputSize = 1 << 20;

// Text with line ends and a share of every code the converters know, in a fixed random order.
const std::string& MixedInput() {
  static const std::string input = [] {
    const std::string_view pieces[] = {
        "The quick brown fox jumps over the lazy dog. ",
        "Welcome to the board, caller! ",
        "\r\n",
        "@X1F",
        "@X07",
        "@x4e",
        "@X8F",
        "@CLS@",
        "@0F@",
        "@1e@",
        "@C7@",
        "|07",
        "|15",
        "|CR",
        "mail@example.org ",
        "@@",
    };
    std::string text;
    uint32_t state = 12345;
    while (text.size() < kInputSize) {
      state = state * 1103515245u + 12345u;
      text.append(pieces[(state >> 16) % std::size(pieces)]);
    }
    text.resize(kInputSize);
    return text;
  }();
  return input;
}

// Changes nothing: what going through the input and output costs by itself.
struct CopyRule {
  static constexpr char kCodeChar = '\0';

  template <colourconv::UnitInput Input, colourconv::UnitOutput Output>
  void Unit(Input& input, Output& output) {
    output.Put(input.ReadChar());
  }
};

// As kromat converts: runs of ordinary characters copied whole, codes unit by unit.
template <typename Rule>
void BM_Convert(benchmark::State& state) {
  const std::string& input = MixedInput();
  test_support::MemoryOutput output;
  size_t units = 0;
  for (auto _ : state) {
    output.Clear();
    Rule rule;
    test_support::MemoryInput in(input);
    units = 0;
    colourconv::ConvertUnits(rule, in, output, [&units](size_t count) { units += count; });
    benchmark::DoNotOptimize(output.Bytes().data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
  state.counters["units"] = static_cast<double>(units);
  state.counters["output_bytes"] = static_cast<double>(output.Bytes().size());
}

BENCHMARK(BM_Convert<CopyRule>)->Name("BM_CopyBaseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Convert<colourconv::PcbToTelegardRule>)
    ->Name("BM_PcbToTelegard")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Convert<colourconv::PcbToAnsiRule>)
    ->Name("BM_PcbToAnsi")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Convert<colourconv::WildcatToTelegardRule>)
    ->Name("BM_WildcatToTelegard")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Convert<colourconv::PipeToTelegardRule>)
    ->Name("BM_PipeToTelegard")
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
