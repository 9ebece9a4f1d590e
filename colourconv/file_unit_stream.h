// The two files of a conversion run as converters read and write them: through a block of the
// caller's memory each, so that the file objects are called once a block. A file error ends the
// program with its I/O result.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "platform/files/dos_error.h"
#include "platform/files/text_reader.h"
#include "platform/files/text_writer.h"

namespace colourconv {

// The first `code` or Ctrl-Z in [p, limit), or `limit`. Runs between codes are short and many:
// eight characters are tested at a time, which a call to memchr for each run cannot beat.
inline const char* FindCodeOrCtrlZ(const char* p, const char* limit, char code) {
  constexpr uint64_t kOnes = 0x0101010101010101;
  constexpr uint64_t kHighBits = 0x8080808080808080;
  const uint64_t codes = kOnes * static_cast<uint8_t>(code);
  const uint64_t ctrl_zs = kOnes * static_cast<uint8_t>(platform::kCtrlZ);
  for (uint64_t word; limit - p >= static_cast<ptrdiff_t>(sizeof word); p += sizeof word) {
    std::memcpy(&word, p, sizeof word);
    // A byte of x is zero exactly where the word holds the character x was made with.
    const uint64_t x = word ^ codes;
    const uint64_t y = word ^ ctrl_zs;
    if ((((x - kOnes) & ~x) | ((y - kOnes) & ~y)) & kHighBits) break;
  }
  while (p != limit && *p != code && *p != platform::kCtrlZ) ++p;
  return p;
}

class FileUnitInput {
 public:
  FileUnitInput(platform::TextReader& file, std::span<char> block) : file_(file), block_(block) {}

  char ReadChar() {
    if (next_ == end_ && !Refill()) return platform::kCtrlZ;
    return *next_++;
  }

  bool AtEnd() { return (next_ == end_ && !Refill()) || *next_ == platform::kCtrlZ; }

  std::string_view TakePlainRun(char code) {
    const char* start = next_;
    next_ = FindCodeOrCtrlZ(next_, end_, code);
    return {start, static_cast<size_t>(next_ - start)};
  }

 private:
  bool Refill() {
    const size_t got = file_.ReadBlock(block_.data(), block_.size());
    next_ = block_.data();
    end_ = next_ + got;
    return got > 0;
  }

  platform::TextReader& file_;
  std::span<char> block_;
  const char* next_ = nullptr;
  const char* end_ = nullptr;
};

class FileUnitOutput {
 public:
  FileUnitOutput(platform::TextWriter& file, std::span<char> block)
      : file_(file), begin_(block.data()), put_(block.data()), end_(block.data() + block.size()) {}

  void Put(char c) {
    if (put_ == end_) Flush();
    *put_++ = c;
  }

  void Put(std::string_view text) {
    while (!text.empty()) {
      if (put_ == end_) Flush();
      size_t part = std::min(text.size(), static_cast<size_t>(end_ - put_));
      put_ = std::copy_n(text.data(), part, put_);
      text.remove_prefix(part);
    }
  }

  // Hands the gathered characters to the file's writer; the run calls it before closing.
  void Flush() {
    platform::CheckIo(file_.Write(std::string_view(begin_, static_cast<size_t>(put_ - begin_))));
    put_ = begin_;
  }

 private:
  platform::TextWriter& file_;
  char* begin_;
  char* put_;
  char* end_;
};

}  // namespace colourconv
