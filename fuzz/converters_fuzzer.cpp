// The four colour-code converters on any file. For each, the plain unit-by-unit conversion in
// memory is the reference; the same conversion must come out of the fast path that copies runs
// of ordinary characters, out of the file streams with blocks of any size (the input's length
// chooses a small one, so that block ends fall everywhere), and out of the converter's whole run
// from file to file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "colourconv/conversion_run.h"
#include "colourconv/file_unit_stream.h"
#include "colourconv/pcb_to_ansi.h"
#include "colourconv/pcb_to_telegard.h"
#include "colourconv/pipe_to_telegard.h"
#include "colourconv/unit_stream.h"
#include "colourconv/wildcat_to_telegard.h"
#include "fuzz/fuzz_support.h"
#include "platform/files/program_exit.h"
#include "platform/files/text_reader.h"
#include "platform/files/text_writer.h"
#include "tests/support/fake_clock.h"
#include "tests/support/memory_unit_stream.h"

namespace {

using colourconv::ConversionRun;

constexpr const char* kInputName = "INPUT.TXT";
constexpr const char* kOutputName = "OUTPUT.TXT";
constexpr size_t kMaxSmallBlock = 31;
// Runs with a pause show one dot per unit; the fake clock makes the pauses free, but each dot is
// still a write of its own, so only small inputs take that path.
constexpr size_t kMaxPausedRunInput = 512;

struct Converted {
  std::string bytes;
  size_t units = 0;
};

// The conversion as the rules define it, one unit at a time: the reference for the run copies.
template <typename Rule, typename Input, typename Output>
size_t ConvertUnitByUnit(Rule& rule, Input& input, Output& output) {
  size_t units = 0;
  do {
    rule.Unit(input, output);
    ++units;
  } while (!input.AtEnd());
  return units;
}

template <typename Rule>
Converted InMemory(std::string_view input, bool counting) {
  Rule rule;
  test_support::MemoryInput in(input);
  test_support::MemoryOutput out;
  size_t units = 0;
  if (counting) {
    colourconv::ConvertUnits(rule, in, out, [&units](size_t count) { units += count; });
  } else {
    units = ConvertUnitByUnit(rule, in, out);
  }
  return {out.Bytes(), units};
}

template <typename Rule>
Converted ThroughFiles(size_t block_size, bool counting) {
  fuzz::RemoveFile(kOutputName);
  platform::TextReader reader;
  platform::TextWriter writer;
  FUZZ_CHECK(reader.Open(kInputName) == platform::kNoError);
  FUZZ_CHECK(writer.Create(kOutputName) == platform::kNoError);
  size_t units = 0;
  {
    Rule rule;
    std::vector<char> input_block(block_size);
    std::vector<char> output_block(block_size);
    colourconv::FileUnitInput in(reader, input_block);
    colourconv::FileUnitOutput out(writer, output_block);
    if (counting) {
      colourconv::ConvertUnits(rule, in, out, [&units](size_t count) { units += count; });
    } else {
      units = ConvertUnitByUnit(rule, in, out);
    }
    out.Flush();
  }
  reader.Close();
  FUZZ_CHECK(writer.Close() == platform::kNoError);
  return {fuzz::ReadFileBytes(kOutputName), units};
}

// The converter's run as the program makes it; its messages go to standard output.
std::string WholeRun(void (*conversion)(ConversionRun&), uint32_t pause_ms) {
  fuzz::RemoveFile(kOutputName);
  test_support::FakeClock clock;
  test_support::ScopedClock scoped_clock(clock);
  ConversionRun run;
  run.input_path = kInputName;
  run.output_path = kOutputName;
  run.pause_ms = pause_ms;
  const int exit_code = platform::RunProgram([&run, conversion] { conversion(run); });
  FUZZ_CHECK(exit_code == 0);
  return fuzz::ReadFileBytes(kOutputName);
}

template <typename Rule>
void CheckConverter(std::string_view input, void (*conversion)(ConversionRun&)) {
  const Converted reference = InMemory<Rule>(input, false);
  FUZZ_CHECK(reference.units >= 1);

  const Converted counted = InMemory<Rule>(input, true);
  FUZZ_CHECK(counted.bytes == reference.bytes);
  FUZZ_CHECK(counted.units == reference.units);

  const size_t block_size = 1 + input.size() % kMaxSmallBlock;
  for (bool counting : {false, true}) {
    const Converted through_files = ThroughFiles<Rule>(block_size, counting);
    FUZZ_CHECK(through_files.bytes == reference.bytes);
    FUZZ_CHECK(through_files.units == reference.units);
  }

  FUZZ_CHECK(WholeRun(conversion, 0) == reference.bytes);
  if (input.size() <= kMaxPausedRunInput) FUZZ_CHECK(WholeRun(conversion, 1) == reference.bytes);
}

}  // namespace

// The runs' messages are of no interest here; libFuzzer reports on standard error.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FUZZ_CHECK(std::freopen("/dev/null", "w", stdout) != nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterScratchDirectory();
  std::string_view input = fuzz::InputText(data, size);
  fuzz::WriteFileBytes(kInputName, input);
  CheckConverter<colourconv::PcbToTelegardRule>(input, colourconv::PcbToTelegard);
  CheckConverter<colourconv::PcbToAnsiRule>(input, colourconv::PcbToAnsi);
  CheckConverter<colourconv::WildcatToTelegardRule>(input, colourconv::WildcatToTelegard);
  CheckConverter<colourconv::PipeToTelegardRule>(input, colourconv::PipeToTelegard);
  return 0;
}
