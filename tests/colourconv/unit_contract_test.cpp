// What copying runs of ordinary characters whole relies on: for every converter, a unit that
// starts with anything but the code character is that character alone, copied unchanged.
#include <gtest/gtest.h>

#include <string>

#include "colourconv/pcb_to_ansi.h"
#include "colourconv/pcb_to_telegard.h"
#include "colourconv/pipe_to_telegard.h"
#include "colourconv/wildcat_to_telegard.h"
#include "tests/colourconv/convert_bytes.h"

namespace colourconv {
namespace {

template <typename Rule>
void ExpectOrdinaryCharactersCopiedAlone() {
  for (int value = 0; value < 256; ++value) {
    char c = static_cast<char>(value);
    if (c == Rule::kCodeChar) continue;
    // The characters behind it must stay unread: the next unit begins there.
    Rule rule;
    const std::string bytes = {c, Rule::kCodeChar};
    test_support::MemoryInput input(bytes);
    test_support::MemoryOutput output;
    rule.Unit(input, output);
    EXPECT_EQ(output.Bytes(), std::string(1, c)) << "character " << value;
    EXPECT_EQ(input.ReadChar(), Rule::kCodeChar) << "character " << value;
  }
}

TEST(UnitContractTest, OrdinaryCharactersAreUnitsOfTheirOwn) {
  ExpectOrdinaryCharactersCopiedAlone<PcbToTelegardRule>();
  ExpectOrdinaryCharactersCopiedAlone<PcbToAnsiRule>();
  ExpectOrdinaryCharactersCopiedAlone<WildcatToTelegardRule>();
  ExpectOrdinaryCharactersCopiedAlone<PipeToTelegardRule>();
}

}  // namespace
}  // namespace colourconv
