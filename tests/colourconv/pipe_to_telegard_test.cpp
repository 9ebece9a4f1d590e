/*
 * Checks by table and by a plain text that the pipe rule turns each "|" into a grave accent and
 * copies everything else.
 */
#include "colourconv/pipe_to_telegard.h"

#include <gtest/gtest.h>

#include "tests/colourconv/convert_bytes.h"

namespace colourconv {
namespace {

// Every character is a unit, so "|07Hello" takes 8. Input ends before a later Ctrl-Z, but an empty
// input still takes one unit, which reads and writes a Ctrl-Z.
const ByteCase kPipeToTelegardCases[] = {
    {"|07Hello", "`07Hello", 8}, {"||", "``", 2}, {"end|\r\n", "end`\r\n", 6},
    {"|CR", "`CR", 3},           {"", "\x1A", 1}, {std::string("|1\x1A|2", 5), "`1", 2},
};

TEST(PipeToTelegardTest, ConvertsByTheTable) {
  ExpectConversions<PipeToTelegardRule>(std::begin(kPipeToTelegardCases),
                                        std::end(kPipeToTelegardCases));
}

TEST(PipeToTelegardTest, TextWithoutPipesIsCopiedByteForByte) {
  std::string text = AllBytesExcept("|");
  EXPECT_EQ(ConvertBytes<PipeToTelegardRule>(text).bytes, text);
}

}  // namespace
}  // namespace colourconv
