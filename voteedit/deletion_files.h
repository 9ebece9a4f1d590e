// Where a topic deletion builds its new files: beside the file each data file's name stands for
// (a data file kept elsewhere behind a symbolic link is replaced where it lies, and the link
// stays), under the temporary names PLOVA1.TMP (topics) and PLOVA.TMP (votes); and where its
// journal lies, which names them.
#pragma once

#include <array>
#include <string>

#include "voteedit/deletion_journal.h"

namespace voteedit {

inline constexpr const char* kTopicTempFileName = "PLOVA1.TMP";
inline constexpr const char* kVoteTempFileName = "PLOVA.TMP";

// The new files' and the data files' paths, the topic file's first; the sums are left empty.
// A data file that is no regular file, or one whose name is that of a temporary file, cannot be
// replaced: error 5 (access denied). Returns the I/O result.
int FindDeletionFiles(std::array<Replacement, 2>* replacements);

// The directory that holds the journal (the current one), as NameInJournal wants it. Returns the
// I/O result.
int FindJournalDirectory(std::string* directory);

}  // namespace voteedit
