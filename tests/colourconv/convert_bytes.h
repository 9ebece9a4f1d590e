// Runs a converter's unit rule over bytes in memory, as a conversion run does over a file.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "colourconv/unit_stream.h"
#include "tests/support/memory_unit_stream.h"

namespace colourconv {

struct Converted {
  std::string bytes;
  int units = 0;  // the dots a run shows
};

// The conversion as the rules define it: one unit, then more until the input ends; the number of
// units. ConvertUnits, which copies runs of ordinary characters whole, must give the same.
template <UnitRule Rule, UnitInput Input, UnitOutput Output>
int ConvertUnitByUnit(Rule& rule, Input& input, Output& output) {
  int units = 0;
  do {
    rule.Unit(input, output);
    ++units;
  } while (!input.AtEnd());
  return units;
}

// Unit by unit.
template <typename Rule>
Converted ConvertBytes(std::string_view input) {
  Rule rule;
  test_support::MemoryInput in(input);
  test_support::MemoryOutput out;
  const int units = ConvertUnitByUnit(rule, in, out);
  return {out.Bytes(), units};
}

// As a conversion run goes: runs of ordinary characters copied whole.
template <typename Rule>
Converted ConvertBytesInRuns(std::string_view input) {
  Rule rule;
  test_support::MemoryInput in(input);
  test_support::MemoryOutput out;
  int units = 0;
  ConvertUnits(rule, in, out, [&units](size_t count) { units += static_cast<int>(count); });
  return {out.Bytes(), units};
}

// One row of a converter's table: input bytes, the bytes written and the units taken.
struct ByteCase {
  std::string input;
  std::string expected;
  int units;
};

// Control characters shown as \xNN, so that a failing row can be read.
inline std::string Visible(std::string_view bytes) {
  std::string shown;
  for (unsigned char c : bytes) {
    if (c < 0x20 || c >= 0x7F) {
      static const char kHex[] = "0123456789ABCDEF";
      shown += "\\x";
      shown += kHex[c >> 4];
      shown += kHex[c & 15];
    } else {
      shown += static_cast<char>(c);
    }
  }
  return shown;
}

// Every byte value but the ones given and Ctrl-Z, with line ends among them.
inline std::string AllBytesExcept(std::string_view excluded) {
  std::string bytes;
  for (int value = 0; value < 256; ++value) {
    char c = static_cast<char>(value);
    if (c != '\x1A' && excluded.find(c) == std::string_view::npos) bytes.push_back(c);
  }
  return bytes + "\r\n";
}

// Both ways of converting must give the table's bytes and units.
template <typename Rule>
void ExpectConversions(const ByteCase* begin, const ByteCase* end) {
  for (const ByteCase* c = begin; c != end; ++c) {
    for (bool in_runs : {false, true}) {
      Converted result =
          in_runs ? ConvertBytesInRuns<Rule>(c->input) : ConvertBytes<Rule>(c->input);
      std::string where = "input " + Visible(c->input) + (in_runs ? " in runs" : " by units");
      EXPECT_EQ(Visible(result.bytes), Visible(c->expected)) << where;
      EXPECT_EQ(result.units, c->units) << where;
    }
  }
}

}  // namespace colourconv
