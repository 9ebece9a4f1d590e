#include "voteedit/deletion_files.h"

#include "platform/files/dos_error.h"
#include "platform/files/dos_file.h"
#include "platform/files/file_replace.h"
#include "voteedit/voting_records.h"

namespace voteedit {

int FindDeletionFiles(std::array<Replacement, 2>* replacements) {
  const char* const names[2][2] = {{kTopicFileName, kTopicTempFileName},
                                   {kVoteFileName, kVoteTempFileName}};
  for (size_t i = 0; i < replacements->size(); ++i) {
    Replacement& replacement = (*replacements)[i];
    if (int result = platform::ResolveReplacedFile(names[i][0], &replacement.target)) return result;
    if (platform::IsSpecialFile(replacement.target)) return platform::kAccessDenied;
    replacement.temporary = platform::BesideFile(replacement.target, names[i][1]);
    replacement.sum = {};
  }
  // Creating a temporary file that is a data file would empty it (the name as a file is created
  // under it: an existing file of any case).
  for (const Replacement& a : *replacements) {
    for (const Replacement& b : *replacements) {
      if (platform::ResolveDosPath(a.temporary) == b.target) return platform::kAccessDenied;
    }
  }
  return platform::kNoError;
}

int FindJournalDirectory(std::string* directory) {
  return platform::ResolveDirectoryOf(kJournalFileName, directory);
}

}  // namespace voteedit
