#include "shared/byte_runs.h"

#include <gtest/gtest.h>

#include <string>

namespace shared {
namespace {

struct RunCase {
  const char* what;
  size_t (*run)(std::string_view);
  std::string inside;  // bytes the run goes over
  std::string stops;   // bytes it ends at
};

// Each run on texts of every length up to 27: a stop byte at every place, in a whole word or in
// the bytes after the last one, followed by bytes that carry or borrow in the word arithmetic;
// and texts without a stop byte.
TEST(ByteRunsTest, ARunEndsAtItsFirstStopByteWhereverItStands) {
  const RunCase cases[] = {
      {"at or above 20h", [](std::string_view t) { return BytesAtOrAbove(t, 0x20); },
       "\x20\x7F\x80\xFF"
       "a",
       std::string("\x00\x1F\x0D\x1B", 4)},
      {"at or above 0Eh", [](std::string_view t) { return BytesAtOrAbove(t, 0x0E); },
       "\x0E\x1B\xFF", std::string("\x00\x0D\x07", 3)},
      {"ASCII", AsciiRun, std::string("\x00\x1B\x7F a", 5), std::string("\x80\xC3\xFF", 3)},
      {"printable ASCII", PrintableAscii,
       "\x20\x7E"
       "a0",
       std::string("\x00\x1F\x1B\x7F\x80\xFF", 6)},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.what);
    for (char inside : c.inside) {
      for (size_t length = 0; length <= 27; ++length) {
        EXPECT_EQ(c.run(std::string(length, inside)), length) << static_cast<int>(inside);
      }
      for (char stop : c.stops) {
        for (size_t at = 0; at < 18; ++at) {
          for (size_t after = 0; after < 10; ++after) {
            for (char following : {'\0', '\xFF', inside}) {
              const std::string text =
                  std::string(at, inside) + stop + std::string(after, following);
              EXPECT_EQ(c.run(text), at)
                  << "inside " << static_cast<int>(inside) << ", stop " << static_cast<int>(stop)
                  << " at " << at << ", then " << after << " of " << static_cast<int>(following);
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace shared
