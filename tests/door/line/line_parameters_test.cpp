/*
 * Checks a table of session rates against the line parameter byte each gives.
 */
#include "door/line/line_parameters.h"

#include <gtest/gtest.h>

namespace {

TEST(LineParameterByteTest, RatesChooseTheirByte) {
  struct Case {
    uint16_t rate;
    uint8_t byte;
  };
  // 49664 is 115200 less 65536, what 16 bits keep of it; like 0 and 301 it gives back the 5Ah
  // passed in.
  const Case cases[] = {
      {300, 0x43},   {600, 0x63},   {1200, 0x83},  {2400, 0xA3},  {4800, 0xC3},
      {9600, 0xE3},  {19200, 0x03}, {38400, 0x23}, {57600, 0x43}, {57601, 0x83},
      {65535, 0x83}, {14400, 0x5A}, {49664, 0x5A}, {0, 0x5A},     {301, 0x5A},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(door::LineParameterByte(c.rate, 0x5A), c.byte) << c.rate;
  }
}

}  // namespace
