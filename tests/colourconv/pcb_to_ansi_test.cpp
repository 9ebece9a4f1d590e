#include "colourconv/pcb_to_ansi.h"

#include <gtest/gtest.h>

#include "colourconv/ansi_colour_texts.h"
#include "tests/colourconv/convert_bytes.h"

namespace colourconv {
namespace {

// Each case is one run from its start: the colour state begins empty.
const ByteCase kPcbToAnsiCases[] = {
    {"@X07Hi", "\x1b[40;37mHi", 3},
    // The background is sent only when it changes.
    {"@X07@X0E", "\x1b[40;37m\x1b[1;33m", 2},
    // A normal foreground after a bright one turns bold off and names the background again.
    {"@X07@X1F@X17", "\x1b[40;37m\x1b[44;1;37m\x1b[0;44;37m", 3},
    {"@X1F@X07", "\x1b[44;1;37m\x1b[0;40;37m", 2},
    {"@X0E@X0E@X07@X07", "\x1b[40;1;33m\x1b[1;33m\x1b[0;40;37m\x1b[37m", 4},
    {"@X0E@CLS@@X01", "\x1b[40;1;33m\x1b[2J\x1b[0;40;34m", 3},
    {"@X1F@X0F", "\x1b[44;1;37m\x1b[40;1;37m", 2},
    {"@x07", "\x1b[40;37m", 1},
    // Clear screen does not reset the colour state.
    {"@X07@CLS@@X0E", "\x1b[40;37m\x1b[2J\x1b[1;33m", 3},
    {"@cls@", "\x1b[2J", 1},
    {"@CLS\r", "@CLS\r", 1},
    {"@C@X07", "@C@X07", 4},
    {"@@X07", "@@X07", 4},
    {"a@b", "a@b", 2},
    // A foreground outside the table (lower case included) keeps the last foreground.
    {"@X07@X0e", "\x1b[40;37m\x1b[37m", 2},
    {"@X0E@X1z", "\x1b[40;1;33m\x1b[44;1;33m", 2},
    {"@X0E@X0z@X02", "\x1b[40;1;33m\x1b[1;33m\x1b[0;40;32m", 3},
    // A background outside 0-7 keeps the last background text and sends it at every such code.
    {"@X1F@X8F@X8E", "\x1b[44;1;37m\x1b[44;1;37m\x1b[44;1;33m", 3},
    {"@X1F@X8F@X1E", "\x1b[44;1;37m\x1b[44;1;37m\x1b[1;33m", 3},
    // Before any valid digit the DOS start colours stand in, so every sequence is complete.
    {"@X8e", "\x1b[40;37m", 1},
    {"@X8F@X0F", "\x1b[40;1;37m\x1b[40;1;37m", 2},
    // Digits cut off by the end of the input are read as Ctrl-Z.
    {"@X", "\x1b[40;37m", 1},
    {"@X3", "\x1b[46;37m", 1},
    {"", "\x1A", 1},
};

TEST(PcbToAnsiTest, ConvertsByTheTable) {
  ExpectConversions<PcbToAnsiRule>(std::begin(kPcbToAnsiCases), std::end(kPcbToAnsiCases));
}

TEST(PcbToAnsiTest, TextWithoutCodesIsCopiedByteForByte) {
  std::string text = AllBytesExcept("@");
  EXPECT_EQ(ConvertBytes<PcbToAnsiRule>(text).bytes, text);
}

// The colour texts follow the DOS colour index to ANSI colour mapping; 8-F are the bright forms.
TEST(AnsiColourTextsTest, FollowTheDosToAnsiColourMapping) {
  const char kAnsiDigit[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};
  const char kPcbDigits[] = "0123456789ABCDEF";
  for (int index = 0; index < 16; ++index) {
    char digit = kPcbDigits[index];
    std::string foreground =
        std::string(index >= 8 ? "1;" : "") + "3" + kAnsiDigit[index % 8] + "m";
    EXPECT_EQ(AnsiForegroundText(digit), foreground) << digit;
    if (index < 8) {
      EXPECT_EQ(AnsiBackgroundText(digit), std::string("4") + kAnsiDigit[index]) << digit;
    } else {
      EXPECT_EQ(AnsiBackgroundText(digit), std::nullopt) << digit;
    }
  }
  for (char outside : {'a', 'f', 'G', '/', ':', '@', '\x1A'}) {
    EXPECT_EQ(AnsiForegroundText(outside), std::nullopt) << outside;
    EXPECT_EQ(AnsiBackgroundText(outside), std::nullopt) << outside;
  }
}

}  // namespace
}  // namespace colourconv
