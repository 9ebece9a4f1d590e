// Runs of bytes at memory speed: how far a text goes before its next control byte (or any byte
// below a limit), or how far its ASCII or printable ASCII goes, tested eight bytes at a time. The
// screen acts only on controls, so everything up to the next one is shown text to it; a UTF-8
// encoder passes printable ASCII as it is, and a decoder all of ASCII. A set of bytes, for the
// controls a writer acts on.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace shared {

static_assert(std::endian::native == std::endian::little, "the runs read words little-endian");

// A set of bytes: true for each byte in it.
using ByteSet = std::array<bool, 256>;

namespace byte_runs {

inline constexpr uint64_t kOnes = 0x0101010101010101;
inline constexpr uint64_t kHighBits = 0x8080808080808080;

// How many bytes from the front of `text` come before the first that `marks` finds: given a
// word, it gives the high bit of each such byte in it, and may mark bytes after the first as
// well (by a borrow or carry), never one before it, since only a marked byte passes one on. The
// bytes after the last whole word are looked at one by one, each as a word of its own.
template <typename Marks>
size_t UnmarkedRun(std::string_view text, Marks marks) {
  size_t length = 0;
  for (uint64_t word; length + sizeof word <= text.size(); length += sizeof word) {
    std::memcpy(&word, text.data() + length, sizeof word);
    if (const uint64_t marked = marks(word); marked != 0) {
      return length + static_cast<size_t>(std::countr_zero(marked)) / 8;
    }
  }
  while (length < text.size() && (marks(static_cast<uint8_t>(text[length])) & 0x80) == 0) {
    ++length;
  }
  return length;
}

}  // namespace byte_runs

// How many bytes from the front of `text` are `limit` or above; `limit` is at most 128.
inline size_t BytesAtOrAbove(std::string_view text, uint8_t limit) {
  using namespace byte_runs;
  // The high bit of each byte below the limit: its difference from the limit borrows.
  return UnmarkedRun(text,
                     [limit](uint64_t word) { return (word - kOnes * limit) & ~word & kHighBits; });
}

// How many bytes from the front of `text` are ASCII (below 80h).
inline size_t AsciiRun(std::string_view text) {
  using namespace byte_runs;
  return UnmarkedRun(text, [](uint64_t word) { return word & kHighBits; });
}

// How many bytes from the front of `text` are printable ASCII (20h to 7Eh).
inline size_t PrintableAscii(std::string_view text) {
  using namespace byte_runs;
  // The high bit of each byte below 20h (its difference from 20h borrows) and of each from 7Fh up
  // (set already from 80h, reached by adding 1 to 7Fh).
  return UnmarkedRun(text, [](uint64_t word) {
    return (((word - kOnes * 0x20) & ~word) | (word + kOnes) | word) & kHighBits;
  });
}

}  // namespace shared
