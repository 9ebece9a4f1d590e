#include "colourconv/wildcat_to_telegard.h"

#include <gtest/gtest.h>

#include "tests/colourconv/convert_bytes.h"

namespace colourconv {
namespace {

const ByteCase kWildcatToTelegardCases[] = {
    {"@0F@", "`0F", 1},
    {"@1e@", "`1e", 1},
    {"@0F@Hi@1E@", "`0FHi`1E", 4},
    {"@@@@", "`@@", 1},
    {"@CLS@", "\x1b[2J", 1},
    {"@cls@!", "\x1b[2J!", 2},
    // A background C is taken for a clear-screen code; its closing "@" starts the next unit,
    // which here reads "Hi!" and fails as well.
    {"@C7@Hi!", "@C7@Hi!", 2},
    {"@c7@", "@c7@\x1A\x1A\x1A", 2},
    // An "@" in text takes the three characters after it, which are not looked at again.
    {"me@home.org", "me@home.org", 8},
    {"x@y z@0F@", "x@y z`0F", 3},
    {"a@b@0F@", "a@b@0F@\x1A\x1A\x1A", 4},
    {"@ab", "@ab\x1A", 1},
    {"@a@", "@a@\x1A", 1},
    {"", "\x1A", 1},
    {std::string("x\x1A@0F@", 6), "x", 1},
};

TEST(WildcatToTelegardTest, ConvertsByTheTable) {
  ExpectConversions<WildcatToTelegardRule>(std::begin(kWildcatToTelegardCases),
                                           std::end(kWildcatToTelegardCases));
}

TEST(WildcatToTelegardTest, TextWithoutCodesIsCopiedByteForByte) {
  std::string text = AllBytesExcept("@");
  EXPECT_EQ(ConvertBytes<WildcatToTelegardRule>(text).bytes, text);
}

}  // namespace
}  // namespace colourconv
