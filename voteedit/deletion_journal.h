// The deletion journal PLOVA.JNL: the record, beside the data files, of a topic deletion whose
// new files are finished and are being renamed into place. It names each new file, the data file
// it replaces, and the size and CRC-32 the new file has, so that the next start can finish a
// deletion cut short between its renames, or tell that its new files are no longer whole.
//
// Layout (numbers little-endian):
//   8 bytes  "PLOVAJNL"
//   2 bytes  format version, 1
//   2 bytes  number of replacements, 2 (the topic file's, then the vote file's, in rename order)
//   per replacement:
//     8 bytes  size of the new file
//     4 bytes  CRC-32 of the new file
//     2 bytes  length of the new file's path (1..4095), then the path
//     2 bytes  length of the replaced file's path (1..4095), then the path
//   4 bytes  CRC-32 of all the bytes before it
// Paths are absolute and hold no NUL byte. A file that is not exactly this is no journal: the
// deletion that began writing it was cut short before it renamed anything.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "voteedit/file_checksum.h"

namespace voteedit {

inline constexpr const char* kJournalFileName = "PLOVA.JNL";

// The largest journal there can be; a longer file is no journal.
inline constexpr size_t kMaxJournalSize = 12 + 2 * (12 + 2 * (2 + 4095)) + 4;

struct Replacement {
  std::string temporary;  // the new file, under its temporary name
  std::string target;     // the data file it replaces
  FileSum sum;            // of the new file
  bool operator==(const Replacement&) const = default;
};

struct DeletionJournal {
  std::array<Replacement, 2> replacements;  // the topic file's, then the vote file's
  bool operator==(const DeletionJournal&) const = default;
};

// The journal's bytes. The paths must be as the layout allows.
std::string EncodeJournal(const DeletionJournal& journal);

// The journal the bytes hold; nothing when they are not exactly a journal of this layout.
std::optional<DeletionJournal> DecodeJournal(std::string_view bytes);

}  // namespace voteedit
