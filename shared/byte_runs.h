// Runs of bytes at memory speed: how far a text goes before its next control byte (or any byte
// below a limit), tested eight bytes at a time. The screen acts only on controls, so everything up
// to the next one is shown text to it. A set of bytes, for the controls a writer acts on.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace shared {

static_assert(std::endian::native == std::endian::little,
              "BytesAtOrAbove reads words little-endian");

// A set of bytes: true for each byte in it.
using ByteSet = std::array<bool, 256>;

// How many bytes from the front of `text` are `limit` or above; `limit` is at most 128.
inline size_t BytesAtOrAbove(std::string_view text, uint8_t limit) {
  constexpr uint64_t kOnes = 0x0101010101010101;
  constexpr uint64_t kHighBits = 0x8080808080808080;
  size_t length = 0;
  for (uint64_t word; length + sizeof word <= text.size(); length += sizeof word) {
    std::memcpy(&word, text.data() + length, sizeof word);
    // The high bit of each byte below the limit (for limits up to 128). A borrow may mark bytes
    // after the first such byte as well, never one before it.
    const uint64_t below = (word - kOnes * limit) & ~word & kHighBits;
    if (below != 0) return length + static_cast<size_t>(std::countr_zero(below)) / 8;
  }
  while (length < text.size() && static_cast<uint8_t>(text[length]) >= limit) ++length;
  return length;
}

}  // namespace shared
