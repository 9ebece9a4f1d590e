// The CRC-32 (the polynomial of zip and PNG) of a file's bytes, by which a cut deletion tells its
// finished new files from incomplete or foreign ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace voteedit {

// A CRC-32 over bytes given in parts.
class Crc32 {
 public:
  void Add(const void* bytes, size_t size);
  uint32_t Value() const { return ~state_; }

 private:
  uint32_t state_ = 0xFFFFFFFFu;
};

struct FileSum {
  uint64_t size = 0;
  uint32_t checksum = 0;
  bool operator==(const FileSum&) const = default;
};

// The size and CRC-32 of the whole file `name`. Returns the I/O result (2 when it is missing).
int SumOfFile(std::string_view name, FileSum* sum);

}  // namespace voteedit
