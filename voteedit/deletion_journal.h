// The deletion journal PLOVA.JNL: the record, beside the data files, of a topic deletion whose
// new files are finished and are being renamed into place. It names each new file, the data file
// it replaces, and the size and CRC-32 the new file has, so that the next start can finish a
// deletion cut short between its renames, or tell that its new files are no longer whole.
//
// Layout (numbers little-endian):
//   8 bytes  "PLOVAJNL"
//   2 bytes  format version, 2 (version 1 is read as well)
//   2 bytes  number of replacements, 2 (the topic file's, then the vote file's, in rename order)
//   per replacement:
//     8 bytes  size of the new file
//     4 bytes  CRC-32 of the new file
//     2 bytes  length of the new file's name (1..4095), then the name
//     2 bytes  length of the replaced file's name (1..4095), then the name
//   4 bytes  CRC-32 of all the bytes before it
// Names hold no NUL byte. In version 2 a name is either relative to the journal's own directory,
// made of parts none of which is empty, "." or "..", or an absolute path (NameInJournal says
// which). Version 1, which earlier editors wrote, has absolute paths only. A file that is not
// exactly this is no journal: the deletion that began writing it was cut short before it renamed
// anything.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "voteedit/file_checksum.h"

namespace voteedit {

inline constexpr const char* kJournalFileName = "PLOVA.JNL";

// The version this editor writes.
inline constexpr uint16_t kJournalVersion = 2;

// The largest journal there can be; a longer file is no journal.
inline constexpr size_t kMaxJournalSize = 12 + 2 * (12 + 2 * (2 + 4095)) + 4;

struct Replacement {
  std::string temporary;  // the new file, under its temporary name
  std::string target;     // the data file it replaces
  FileSum sum;            // of the new file
  bool operator==(const Replacement&) const = default;
};

struct DeletionJournal {
  uint16_t version = kJournalVersion;
  std::array<Replacement, 2> replacements;  // the topic file's, then the vote file's
  bool operator==(const DeletionJournal&) const = default;
};

// The journal's bytes, in the layout of its version. The names must be as that layout allows.
std::string EncodeJournal(const DeletionJournal& journal);

// The journal the bytes hold, its names as they stand; nothing when the bytes are not exactly a
// journal of version 1 or 2.
std::optional<DeletionJournal> DecodeJournal(std::string_view bytes);

// How the journal names the file at `path` (an absolute path without symbolic links, as
// ResolveReplacedFile gives it), the journal lying in `directory` (in the same form, ending in
// "/"). A file in that directory or below it is named relative to it: it moves with the journal
// when the booth's directory is restored elsewhere or mounted at a new place, and the name still
// finds it there. A file outside it (a data file kept elsewhere behind a link) does not move with
// the booth, so its absolute path stays its name; a relative name climbing out with ".." would
// follow the booth to its new place and name whatever happens to lie beside it there.
std::string NameInJournal(const std::string& path, const std::string& directory);

// The path that a name of a journal lying in `directory` stands for.
std::string PathOfName(const std::string& name, const std::string& directory);

// The journal with every path turned into its name, and the reverse.
DeletionJournal NamedIn(DeletionJournal journal, const std::string& directory);
DeletionJournal ResolvedIn(DeletionJournal journal, const std::string& directory);

}  // namespace voteedit
