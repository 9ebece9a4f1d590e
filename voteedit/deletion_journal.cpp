#include "voteedit/deletion_journal.h"

namespace voteedit {

namespace {

constexpr std::string_view kMagic = "PLOVAJNL";
constexpr uint16_t kFirstVersion = 1;  // absolute paths only
constexpr size_t kMaxName = 4095;

void PutNumber(std::string& bytes, uint64_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>(value >> (8 * i)));
}

void PutName(std::string& bytes, const std::string& name) {
  PutNumber(bytes, uint64_t{name.size()}, 2);
  bytes += name;
}

uint32_t ChecksumOf(std::string_view bytes) {
  Crc32 crc;
  crc.Add(bytes.data(), bytes.size());
  return crc.Value();
}

// A relative name of version 2: parts that are neither empty nor "." nor "..", so that it stays
// inside the journal's directory.
bool IsInsideName(std::string_view name) {
  while (true) {
    const size_t slash = name.find('/');
    const std::string_view part = name.substr(0, slash);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) return true;
    name.remove_prefix(slash + 1);
  }
}

bool IsName(std::string_view name, uint64_t version) {
  if (name.find('\0') != std::string_view::npos) return false;
  if (name.front() == '/') return true;
  return version != kFirstVersion && IsInsideName(name);
}

// Takes fields off the front of the bytes; every take fails once the bytes run out. Numbers are
// read as 64 bits whatever the width of size_t, and a count of bytes becomes a size_t only once
// it is known to lie within the bytes.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : rest_(bytes) {}

  bool Number(size_t size, uint64_t* value) {
    if (rest_.size() < size) return false;
    *value = 0;
    for (size_t i = 0; i < size; ++i) *value |= uint64_t{uint8_t(rest_[i])} << (8 * i);
    rest_.remove_prefix(size);
    return true;
  }

  bool Name(uint64_t version, std::string* name) {
    uint64_t length = 0;
    if (!Number(2, &length) || length == 0 || length > kMaxName || length > rest_.size()) {
      return false;
    }
    const std::string_view text = rest_.substr(0, static_cast<size_t>(length));
    if (!IsName(text, version)) return false;
    *name = text;
    rest_.remove_prefix(text.size());
    return true;
  }

  bool AtEnd() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

bool ReadReplacement(Reader& reader, uint64_t version, Replacement* replacement) {
  uint64_t size = 0, checksum = 0;
  if (!reader.Number(8, &size) || !reader.Number(4, &checksum)) return false;
  replacement->sum = FileSum{size, static_cast<uint32_t>(checksum)};
  return reader.Name(version, &replacement->temporary) &&
         reader.Name(version, &replacement->target);
}

}  // namespace

std::string EncodeJournal(const DeletionJournal& journal) {
  std::string bytes(kMagic);
  PutNumber(bytes, journal.version, 2);
  PutNumber(bytes, uint64_t{journal.replacements.size()}, 2);
  for (const Replacement& replacement : journal.replacements) {
    PutNumber(bytes, replacement.sum.size, 8);
    PutNumber(bytes, replacement.sum.checksum, 4);
    PutName(bytes, replacement.temporary);
    PutName(bytes, replacement.target);
  }
  PutNumber(bytes, ChecksumOf(bytes), 4);
  return bytes;
}

std::optional<DeletionJournal> DecodeJournal(std::string_view bytes) {
  if (bytes.size() > kMaxJournalSize || bytes.size() < kMagic.size() + 4 + 4) return std::nullopt;
  if (bytes.substr(0, kMagic.size()) != kMagic) return std::nullopt;
  std::string_view body = bytes.substr(0, bytes.size() - 4);
  Reader checksum_reader(bytes.substr(body.size()));
  uint64_t checksum = 0;
  if (!checksum_reader.Number(4, &checksum) || checksum != ChecksumOf(body)) return std::nullopt;

  Reader reader(body.substr(kMagic.size()));
  uint64_t version = 0, count = 0;
  DeletionJournal journal;
  if (!reader.Number(2, &version) || version < kFirstVersion || version > kJournalVersion) {
    return std::nullopt;
  }
  journal.version = static_cast<uint16_t>(version);
  if (!reader.Number(2, &count) || count != journal.replacements.size()) return std::nullopt;
  for (Replacement& replacement : journal.replacements) {
    if (!ReadReplacement(reader, version, &replacement)) return std::nullopt;
  }
  if (!reader.AtEnd()) return std::nullopt;
  return journal;
}

std::string NameInJournal(const std::string& path, const std::string& directory) {
  if (path.size() > directory.size() && path.starts_with(directory)) {
    return path.substr(directory.size());
  }
  return path;
}

std::string PathOfName(const std::string& name, const std::string& directory) {
  return name.starts_with('/') ? name : directory + name;
}

DeletionJournal NamedIn(DeletionJournal journal, const std::string& directory) {
  for (Replacement& replacement : journal.replacements) {
    replacement.temporary = NameInJournal(replacement.temporary, directory);
    replacement.target = NameInJournal(replacement.target, directory);
  }
  return journal;
}

DeletionJournal ResolvedIn(DeletionJournal journal, const std::string& directory) {
  for (Replacement& replacement : journal.replacements) {
    replacement.temporary = PathOfName(replacement.temporary, directory);
    replacement.target = PathOfName(replacement.target, directory);
  }
  return journal;
}

}  // namespace voteedit
