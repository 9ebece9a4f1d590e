/*
 * Computes a CRC-32 byte by byte through a table built at compile time. The running state carries
 * over between calls, so a file of any length is summed in 64 KiB blocks.
 */
#include "voteedit/file_checksum.h"

#include <array>
#include <vector>

#include "platform/files/dos_error.h"
#include "platform/files/dos_file.h"

namespace voteedit {

namespace {

constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t byte = 0; byte < 256; ++byte) {
    uint32_t value = byte;
    // A 1 bit shifted out at the low end folds in the polynomial; byte 1 ends as 0x77073096.
    for (int bit = 0; bit < 8; ++bit) value = value & 1 ? (value >> 1) ^ 0xEDB88320u : value >> 1;
    table[byte] = value;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();

}  // namespace

void Crc32::Add(const void* bytes, size_t size) {
  const auto* p = static_cast<const uint8_t*>(bytes);
  uint32_t state = state_;
  for (size_t i = 0; i < size; ++i) state = kTable[(state ^ p[i]) & 0xFF] ^ (state >> 8);
  state_ = state;
}

int SumOfFile(std::string_view name, FileSum* sum) {
  platform::DosFile file;
  if (int result = file.Open(name, platform::DosFile::Access::kRead)) return result;
  std::vector<char> block(1 << 16);
  Crc32 crc;
  uint64_t size = 0;
  while (true) {
    size_t got = 0;
    // A failed read returns before *sum is assigned, so the caller's value stays as it was.
    if (int result = file.Read(block.data(), block.size(), &got)) return result;
    if (got == 0) break;
    crc.Add(block.data(), got);
    size += got;
  }
  *sum = FileSum{size, crc.Value()};
  return platform::kNoError;
}

}  // namespace voteedit
