// The converters' file input and output: the same bytes and units as in memory, whatever the
// block sizes and wherever codes, Ctrl-Z and block ends fall.
#include "colourconv/file_unit_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "colourconv/pcb_to_ansi.h"
#include "colourconv/pcb_to_telegard.h"
#include "colourconv/pipe_to_telegard.h"
#include "colourconv/wildcat_to_telegard.h"
#include "platform/files/dos_error.h"
#include "tests/colourconv/convert_bytes.h"
#include "tests/support/scratch_directory.h"

namespace colourconv {
namespace {

// Screen text in which codes, Ctrl-Z and line ends come at every sort of place.
std::string MixedText(size_t size, uint32_t seed, bool with_ctrl_z) {
  // Whole codes, broken ones and lone code characters for the different converters, so that failed
  // codes meet block ends too.
  const std::string pieces[] = {"plain text ", "\r\n", "@X1F", "@x0e", "@CLS@", "@cls", "@0F@",
                                "@C7@",        "|07",  "||",   "@",    "@@",    "a@b"};
  std::string text;
  while (text.size() < size) {
    // Unsigned arithmetic wraps, so a seed gives the same text on every run. Seed 1 becomes
    // 1103527590; its upper half, 16838, leaves 3 when divided by the 13 pieces, so that text
    // starts with "@x0e".
    seed = seed * 1103515245u + 12345u;
    text += pieces[(seed >> 16) % std::size(pieces)];
  }
  // May cut the last piece short, which leaves a code open at the end of the text.
  text.resize(size);
  // Overwrites a byte instead of adding one, so the size stays as asked: in 4096 bytes it lands at
  // index 3072.
  if (with_ctrl_z && size > 2) text[size * 3 / 4] = platform::kCtrlZ;
  return text;
}

class FileConversionTest : public ::testing::Test {
 protected:
  // Converts `text` from a file to a file through blocks of the sizes given.
  template <typename Rule>
  Converted ConvertFile(const std::string& text, size_t input_block, size_t output_block,
                        bool in_runs) {
    std::string in_path = dir_.File("in.txt");
    std::string out_path = dir_.File("out.txt");
    dir_.Write("in.txt", text);
    platform::TextReader reader;
    platform::TextWriter writer;
    EXPECT_EQ(reader.Open(in_path), platform::kNoError);
    EXPECT_EQ(writer.Create(out_path), platform::kNoError);
    std::vector<char> in_block(input_block);
    std::vector<char> out_block(output_block);
    FileUnitInput input(reader, in_block);
    FileUnitOutput output(writer, out_block);
    Rule rule;
    int units = 0;
    if (in_runs) {
      ConvertUnits(rule, input, output,
                   [&units](size_t count) { units += static_cast<int>(count); });
    } else {
      units = ConvertUnitByUnit(rule, input, output);
    }
    // The last, partly filled block has to reach the writer before the file is closed and read
    // back.
    output.Flush();
    EXPECT_EQ(writer.Close(), platform::kNoError);
    return {dir_.Read("out.txt"), units};
  }

  template <typename Rule>
  void ExpectSameAsInMemory() {
    // Sizes one below, at and one above 8, 64 and 4096 put the end of the text on either side of a
    // block's end.
    const size_t kSizes[] = {0, 1, 2, 7, 8, 9, 63, 64, 65, 1000, 4095, 4096, 4097};
    // Differing input and output sizes make the two blocks run out at different places; 1/1 makes
    // every character a block of its own.
    const size_t kBlocks[][2] = {{1, 1}, {3, 5}, {8, 7}, {16, 64}, {4096, 4096}};
    uint32_t seed = 1;
    for (size_t size : kSizes) {
      for (bool with_ctrl_z : {false, true}) {
        // Each size and flag has its own seed, 26 in all, and every converter gets the same texts
        // because the seed restarts at 1.
        std::string text = MixedText(size, seed++, with_ctrl_z);
        Converted expected = ConvertBytes<Rule>(text);
        for (const auto& [input_block, output_block] : kBlocks) {
          for (bool in_runs : {false, true}) {
            Converted got = ConvertFile<Rule>(text, input_block, output_block, in_runs);
            std::string where = "size " + std::to_string(size) + " blocks " +
                                std::to_string(input_block) + "/" + std::to_string(output_block) +
                                (in_runs ? " in runs" : " by units") +
                                (with_ctrl_z ? " with Ctrl-Z" : "");
            EXPECT_TRUE(got.bytes == expected.bytes) << where;
            EXPECT_EQ(got.units, expected.units) << where;
          }
        }
      }
    }
  }

  test_support::ScratchDirectory dir_;
};

TEST_F(FileConversionTest, SameAsInMemoryForEveryConverter) {
  ExpectSameAsInMemory<PcbToTelegardRule>();
  ExpectSameAsInMemory<PcbToAnsiRule>();
  ExpectSameAsInMemory<WildcatToTelegardRule>();
  ExpectSameAsInMemory<PipeToTelegardRule>();
}

TEST_F(FileConversionTest, ReadsPastTheEndYieldCtrlZ) {
  // An "@" as the last byte of a file that fills the block exactly.
  std::string text(4095, 'x');
  text += '@';
  // The rule takes three characters after the "@", all past the end here, and writes out the three
  // Ctrl-Z it gets. 4095 letters and one failed code make 4096 units.
  Converted got = ConvertFile<WildcatToTelegardRule>(text, 4096, 4096, true);
  EXPECT_EQ(got.bytes, std::string(4095, 'x') + "@\x1A\x1A\x1A");
  EXPECT_EQ(got.units, 4096);
}

}  // namespace
}  // namespace colourconv
