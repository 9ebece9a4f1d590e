// A double of the converters' two files, held in memory, with the same end rules as a text file: a
// read past the end yields Ctrl-Z, and the input ends at its last byte or before a Ctrl-Z.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/files/text_reader.h"

namespace test_support {

class MemoryInput {
 public:
  explicit MemoryInput(std::string_view bytes) : bytes_(bytes) {}

  char ReadChar() { return position_ < bytes_.size() ? bytes_[position_++] : platform::kCtrlZ; }
  bool AtEnd() const { return position_ >= bytes_.size() || bytes_[position_] == platform::kCtrlZ; }
  std::string_view TakePlainRun(char code) {
    size_t start = position_;
    while (position_ < bytes_.size() && bytes_[position_] != code &&
           bytes_[position_] != platform::kCtrlZ) {
      ++position_;
    }
    return bytes_.substr(start, position_ - start);
  }

 private:
  std::string_view bytes_;
  size_t position_ = 0;
};

class MemoryOutput {
 public:
  void Put(char c) { bytes_.push_back(c); }
  void Put(std::string_view text) { bytes_.append(text); }

  const std::string& Bytes() const { return bytes_; }
  void Clear() { bytes_.clear(); }

 private:
  std::string bytes_;
};

}  // namespace test_support
