/*
 * Runs one table of texts through the conversion, successes and failures alike, then checks the
 * variant that turns a failure into zero.
 */
#include "shared/text_to_number.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace shared {
namespace {

struct NumberCase {
  std::string text;
  std::optional<int32_t> value;  // nothing: the conversion fails
};

// Leading spaces, one sign and a $ for hexadecimal are accepted in that order, so -$10 is -16 but
// $-1 fails. Hexadecimal digits may fill all 32 bits and are read as two's complement, which makes
// $FFFFFFFF -1, while decimal 2147483648 is out of range.
const NumberCase kNumberCases[] = {
    {"0", 0},
    {"42", 42},
    {"007", 7},
    {"   15", 15},
    {"+5", 5},
    {"-5", -5},
    {"  -12", -12},
    {"2147483647", 2147483647},
    {"-2147483648", INT32_MIN},
    {"$1F", 31},
    {"$ff", 255},
    {"-$10", -16},
    {"+$A", 10},
    {"$7FFFFFFF", INT32_MAX},
    {"$FFFFFFFF", -1},
    // Failures: nothing to convert, a stray or trailing character, a value outside 32 bits.
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"+", std::nullopt},
    {"-", std::nullopt},
    {"$", std::nullopt},
    {"12 ", std::nullopt},
    {"1 2", std::nullopt},
    {"- 5", std::nullopt},
    {"+-5", std::nullopt},
    {"12a", std::nullopt},
    {"0x10", std::nullopt},
    {"$G", std::nullopt},
    {"$-1", std::nullopt},
    {"\t5", std::nullopt},
    {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt},
    {"99999999999999999999", std::nullopt},
    {"$100000000", std::nullopt},
};

TEST(TextToNumberTest, ConvertsByTheTable) {
  for (const NumberCase& c : kNumberCases) {
    EXPECT_EQ(TextToNumber(c.text), c.value) << "\"" << c.text << "\"";
  }
}

// The result 0 does not tell a failure from a converted zero.
TEST(TextToNumberTest, OrZeroFallsBackToZero) {
  EXPECT_EQ(TextToNumberOrZero("12 "), 0);
  EXPECT_EQ(TextToNumberOrZero(""), 0);
  EXPECT_EQ(TextToNumberOrZero(" -3"), -3);
}

}  // namespace
}  // namespace shared
