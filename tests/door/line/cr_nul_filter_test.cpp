#include "door/line/cr_nul_filter.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/chunkings.h"

namespace door_test {
namespace {

using namespace std::string_literals;

struct FilterCase {
  const char* what;
  std::string arriving;
  std::string data;
};

// Every case is also read byte by byte and in two reads cut at every place: CR and NUL in two
// reads are still one Enter.
TEST(CrNulFilterTest, TheNulOfACrNulIsDroppedAndEveryOtherByteKept) {
  const FilterCase cases[] = {
      {"Enter as a telnet client sends it", "name\r\0"s, "name\r"},
      {"two Enters", "\r\0\r\0"s, "\r\r"},
      {"a second NUL is data", "\r\0\0"s, "\r\0"s},
      {"CR CR NUL", "\r\r\0"s, "\r\r"},
      {"a NUL not after CR", "a\0b\0"s, "a\0b\0"s},
      {"a NUL first", "\0\r"s, "\0\r"s},
      {"CR LF stays without telnet", "a\r\nb", "a\r\nb"},
      {"a NUL after CR LF", "\r\n\0"s, "\r\n\0"s},
      {"FFh stays without telnet", "\r\xFF\0"s, "\r\xFF\0"s},
  };
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(
        ChunkingsNotGiving<door::CrNulFilter>(c.arriving, c.data,
                                              [](auto& filter, std::string_view chunk,
                                                 std::string& out) { filter.Receive(chunk, out); }),
        "");
  }
}

}  // namespace
}  // namespace door_test
