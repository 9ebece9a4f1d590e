/*
 * Turns a deletion journal into bytes and back. Encoding appends header, replacements and a
 * closing CRC-32 to one string. Decoding checks size, magic and checksum first, then takes the
 * fields in the same order through a Reader, whose shrinking view marks how far it has got. A
 * mismatch anywhere yields no journal, not a partial one.
 */
#include "voteedit/deletion_journal.h"

#include <cstdint>

namespace voteedit {

namespace {

constexpr std::string_view kMagic = "PLOVAJNL";
constexpr uint16_t kVersion = 1;
constexpr size_t kMaxPath = 4095;

void PutNumber(std::string& bytes, uint64_t value, int size) {
  // Lowest byte first on every machine: 4095 in 2 bytes becomes FF 0F. Bits beyond `size` bytes
  // are dropped.
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>(value >> (8 * i)));
}

void PutPath(std::string& bytes, const std::string& path) {
  // The length is not checked here; DecodeJournal refuses a path that is empty or longer than
  // kMaxPath.
  PutNumber(bytes, path.size(), 2);
  bytes += path;
}

uint32_t ChecksumOf(std::string_view bytes) {
  Crc32 crc;
  crc.Add(bytes.data(), bytes.size());
  return crc.Value();
}

// Takes fields off the front of the bytes; every take fails once the bytes run out.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : rest_(bytes) {}

  bool Number(int size, uint64_t* value) {
    if (rest_.size() < size_t(size)) return false;
    *value = 0;
    // Without the uint8_t step, a byte from 80 up could sign-extend and set all the higher bits.
    for (int i = 0; i < size; ++i) *value |= uint64_t(uint8_t(rest_[size_t(i)])) << (8 * i);
    rest_.remove_prefix(size_t(size));
    return true;
  }

  bool Path(std::string* path) {
    uint64_t stored = 0;
    // Refusing a length of 0 here is what lets front() be called below.
    if (!Number(2, &stored) || stored == 0 || stored > kMaxPath || rest_.size() < stored) {
      return false;
    }
    // At most kMaxPath: a size_t of every machine, 32-bit ones (armhf) included, holds it.
    const auto length = static_cast<size_t>(stored);
    std::string_view text = rest_.substr(0, length);
    if (text.front() != '/' || text.find('\0') != std::string_view::npos) return false;
    *path = text;
    rest_.remove_prefix(length);
    return true;
  }

  bool AtEnd() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

bool ReadReplacement(Reader& reader, Replacement* replacement) {
  uint64_t size = 0, checksum = 0;
  if (!reader.Number(8, &size) || !reader.Number(4, &checksum)) return false;
  replacement->sum = FileSum{size, uint32_t(checksum)};
  return reader.Path(&replacement->temporary) && reader.Path(&replacement->target);
}

}  // namespace

std::string EncodeJournal(const DeletionJournal& journal) {
  std::string bytes(kMagic);
  PutNumber(bytes, kVersion, 2);
  PutNumber(bytes, journal.replacements.size(), 2);
  for (const Replacement& replacement : journal.replacements) {
    PutNumber(bytes, replacement.sum.size, 8);
    PutNumber(bytes, replacement.sum.checksum, 4);
    PutPath(bytes, replacement.temporary);
    PutPath(bytes, replacement.target);
  }
  // The checksum is computed before PutNumber appends it, so it covers everything but itself.
  PutNumber(bytes, ChecksumOf(bytes), 4);
  return bytes;
}

std::optional<DeletionJournal> DecodeJournal(std::string_view bytes) {
  // The least is 16 bytes: magic, version with count, checksum. This keeps the subtraction of 4
  // below from wrapping.
  if (bytes.size() > kMaxJournalSize || bytes.size() < kMagic.size() + 4 + 4) return std::nullopt;
  if (bytes.substr(0, kMagic.size()) != kMagic) return std::nullopt;
  std::string_view body = bytes.substr(0, bytes.size() - 4);
  Reader checksum_reader(bytes.substr(body.size()));
  uint64_t checksum = 0;
  if (!checksum_reader.Number(4, &checksum) || checksum != ChecksumOf(body)) return std::nullopt;

  Reader reader(body.substr(kMagic.size()));
  uint64_t version = 0, count = 0;
  DeletionJournal journal;
  if (!reader.Number(2, &version) || version != kVersion) return std::nullopt;
  if (!reader.Number(2, &count) || count != journal.replacements.size()) return std::nullopt;
  for (Replacement& replacement : journal.replacements) {
    if (!ReadReplacement(reader, &replacement)) return std::nullopt;
  }
  // Bytes left over after the last replacement refuse the journal, even under a matching checksum.
  if (!reader.AtEnd()) return std::nullopt;
  return journal;
}

}  // namespace voteedit
