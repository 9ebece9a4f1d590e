/*
 * Calls IntToText with zero, both signs and both int16_t ends, where -32768 has no positive
 * counterpart, and reads Session.NumberText after each call.
 */
#include "door/door_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "door/door_session.h"

namespace {

using door::Session;

TEST(IntToTextTest, DecimalWithoutFillAndLeftInNumberText) {
  const std::pair<int16_t, std::string> cases[] = {
      {5, "5"}, {-12, "-12"}, {0, "0"}, {32767, "32767"}, {-32768, "-32768"}};
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(door::IntToText(value), text);
    EXPECT_EQ(Session.NumberText, text);
  }
}

}  // namespace
