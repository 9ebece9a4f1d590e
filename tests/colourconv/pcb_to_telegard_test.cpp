#include "colourconv/pcb_to_telegard.h"

#include <gtest/gtest.h>

#include "tests/colourconv/convert_bytes.h"

namespace colourconv {
namespace {

const ByteCase kPcbToTelegardCases[] = {
    // The "@X" becomes the grave accent; the digits follow as units of their own.
    {"@X0F", "`0F", 3},
    {"@x1e", "`1e", 3},
    {"@XZZ", "`ZZ", 3},
    {"A@X07B", "A`07B", 5},
    // Clear screen, letters in either case, the closing "@" exact.
    {"@CLS@", "\x1b[2J", 1},
    {"@cls@", "\x1b[2J", 1},
    {"@cLs@x", "\x1b[2Jx", 2},
    // Failed clear-screen codes are copied as read; what was read is not looked at again.
    {"@CLS\r\n", "@CLS\r\n", 2},
    {"@C@X07", "@C@X07", 4},
    {"@CL@X07", "@CL@X07", 4},
    {"@CLS@X07", "\x1b[2JX07", 4},
    {"@CLSX@X07", "@CLSX`07", 4},
    {"@@X07", "@@X07", 4},
    {"@A", "@A", 1},
    {"a@ b", "a@ b", 3},
    // A Ctrl-Z inside a code is an ordinary character; a read past the end yields one.
    {std::string("@\x1AX1", 4), std::string("@\x1AX1", 4), 3},
    {"x@", "x@\x1A", 2},
    {"@CL", "@CL\x1A", 1},
    {"@X", "`", 1},
    // The input ends between units: at the end of the bytes or before a Ctrl-Z.
    {"", "\x1A", 1},
    {std::string("ab\x1A@X07", 6), "ab", 2},
    {std::string("\x1A"
                 "ab",
                 3),
     std::string("\x1A"
                 "ab",
                 3),
     3},
};

TEST(PcbToTelegardTest, ConvertsByTheTable) {
  ExpectConversions<PcbToTelegardRule>(std::begin(kPcbToTelegardCases),
                                       std::end(kPcbToTelegardCases));
}

TEST(PcbToTelegardTest, TextWithoutCodesIsCopiedByteForByte) {
  std::string text = AllBytesExcept("@");
  Converted result = ConvertBytes<PcbToTelegardRule>(text);
  EXPECT_EQ(result.bytes, text);
  EXPECT_EQ(result.units, static_cast<int>(text.size()));
}

}  // namespace
}  // namespace colourconv
