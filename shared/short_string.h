// ShortString[N]: a length byte and N character bytes, exactly as record files store it.
// Only the first `length` characters count; the bytes behind them are kept untouched when the
// text is replaced, because the data files carry them from one program to the next.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace shared {

// The most characters a text of the suite holds in memory, as a length byte counts them.
inline constexpr size_t kTextCapacity = 255;

template <size_t N>
struct ShortString {
  static_assert(N >= 1 && N <= 255);
  uint8_t length = 0;
  std::array<char, N> chars{};

  // The text the length byte counts; a length byte above N (a damaged file) is read as N.
  std::string_view View() const { return {chars.data(), std::min<size_t>(length, N)}; }
  std::string Text() const { return std::string(View()); }

  // Replaces the counted characters with at most N of `text`; bytes behind stay as they were.
  void Assign(std::string_view text) {
    size_t n = std::min(text.size(), N);
    std::copy_n(text.data(), n, chars.data());
    length = static_cast<uint8_t>(n);
  }
};

}  // namespace shared
