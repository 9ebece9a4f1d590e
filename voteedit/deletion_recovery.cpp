#include "voteedit/deletion_recovery.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "platform/files/dos_error.h"
#include "platform/files/dos_file.h"
#include "platform/files/file_replace.h"
#include "voteedit/deletion_files.h"
#include "voteedit/deletion_journal.h"
#include "voteedit/editor_banner.h"
#include "voteedit/voting_records.h"

namespace voteedit {

namespace {

using platform::CheckIo;
using platform::DosFile;

// Where one new file of the journal stands.
enum class Progress {
  kWhole,    // under its temporary name, as the journal records it
  kInPlace,  // renamed: the data file is as the journal records the new file
  kBroken,   // neither
};

// The size and checksum of the file `name`; false when there is no such file.
bool SumIfThere(const std::string& name, FileSum* sum) {
  int result = SumOfFile(name, sum);
  if (result == platform::kFileNotFound) return false;
  CheckIo(result);
  return true;
}

Progress ProgressOf(const Replacement& replacement) {
  FileSum sum;
  if (SumIfThere(replacement.temporary, &sum)) {
    return sum == replacement.sum ? Progress::kWhole : Progress::kBroken;
  }
  if (SumIfThere(replacement.target, &sum) && sum == replacement.sum) return Progress::kInPlace;
  return Progress::kBroken;
}

// Opens and locks the journal; false when there is none or another program holds it. As for the
// data files, a journal erased or replaced between the open and the lock is opened again.
bool LockJournal(DosFile& journal) {
  for (int pass = 0; pass < platform::kLockedOpenPasses; ++pass) {
    int result = journal.Open(kJournalFileName, DosFile::Access::kReadWrite);
    if (result == platform::kFileNotFound) return false;
    CheckIo(result);
    result = journal.TryLock();
    if (result == platform::kWriteProtected) return false;
    CheckIo(result);
    if (journal.IsFileAt(kJournalFileName)) return true;
    journal.Close();
  }
  CheckIo(platform::ReplacedWhileLocking(kJournalFileName));
  return false;
}

// True when another program holds the lock of a data file: an editor at work on them.
bool DataFilesHeld() {
  for (const char* name : {kTopicFileName, kVoteFileName}) {
    DosFile file;
    if (file.Open(name, DosFile::Access::kRead) == platform::kNoError &&
        file.TryLock() == platform::kWriteProtected) {
      return true;
    }
  }
  return false;
}

// The journal's bytes, one more than a journal can have at most, so that a longer file shows.
std::string ReadJournal(DosFile& journal) {
  std::string bytes(kMaxJournalSize + 1, '\0');
  size_t done = 0;
  while (done < bytes.size()) {
    size_t got = 0;
    CheckIo(journal.Read(bytes.data() + done, bytes.size() - done, &got));
    if (got == 0) break;
    done += got;
  }
  bytes.resize(done);
  return bytes;
}

void EraseIfThere(const std::string& name) {
  int result = platform::EraseFile(name);
  if (result != platform::kFileNotFound) CheckIo(result);
}

// The journal goes last, so that a crash on the way leaves it to finish the work.
void EraseJournal() {
  CheckIo(platform::EraseFile(kJournalFileName));
  CheckIo(platform::SyncDirectoryOf(kJournalFileName));
}

void DropNewFiles(const std::array<Replacement, 2>& replacements) {
  for (const Replacement& replacement : replacements) EraseIfThere(replacement.temporary);
  EraseJournal();
}

// The message for a journal whose files (`meant`) are not this booth's (`ours`). Whether it is
// this booth's deletion, from before its directory moved, only the sysop can tell; what that
// deletion would still lack here, this booth's files tell against the journal's sums. Files are
// shown as the journal would name them: relative to the booth's directory when they lie in it.
std::string ElsewhereMessage(const std::array<Replacement, 2>& meant,
                             const std::array<Replacement, 2>& ours, const std::string& directory) {
  auto shown = [&directory](const std::string& path) { return NameInJournal(path, directory); };
  const size_t at =
      meant[0].temporary == ours[0].temporary && meant[0].target == ours[0].target ? 1 : 0;
  const bool by_target = meant[at].target != ours[at].target;
  std::string message = "|15PLOVA.JNL, an unfinished topic deletion, names " +
                        shown(by_target ? meant[at].target : meant[at].temporary) + ", not " +
                        shown(by_target ? ours[at].target : ours[at].temporary) + ".";
  std::array<Progress, 2> progress;
  for (size_t i = 0; i < ours.size(); ++i) {
    progress[i] = ProgressOf({ours[i].temporary, ours[i].target, meant[i].sum});
  }
  if (std::find(progress.begin(), progress.end(), Progress::kBroken) != progress.end()) {
    return message + " Check PLOVA1.DAT and PLOVA2.DAT, then remove PLOVA.JNL.";
  }
  std::string renames;
  int lacking = 0;
  for (size_t i = 0; i < ours.size(); ++i) {
    if (progress[i] != Progress::kWhole) continue;
    renames += (lacking++ == 0 ? "" : " and then of ") + shown(ours[i].temporary) + " to " +
               shown(ours[i].target);
  }
  message += " If the files were moved here from there, the deletion ";
  if (lacking == 0) return message + "is complete: remove PLOVA.JNL.";
  return message + "lacks the rename" + (lacking == 1 ? " of " : "s of ") + renames +
         (lacking == 1 ? ": make it" : ": make them in that order") + ", then remove PLOVA.JNL.";
}

}  // namespace

void RecoverCutDeletion() {
  DosFile journal_file;
  if (!LockJournal(journal_file) || DataFilesHeld()) return;
  std::array<Replacement, 2> ours;
  CheckIo(FindDeletionFiles(&ours));
  const std::optional<DeletionJournal> journal = DecodeJournal(ReadJournal(journal_file));
  // A journal is complete and on the disk before the first rename: one that is not whole was
  // cut while it was being written, and nothing was renamed yet.
  if (!journal) return DropNewFiles(ours);

  std::string directory;
  CheckIo(FindJournalDirectory(&directory));
  const auto replacements = ResolvedIn(*journal, directory).replacements;
  for (size_t i = 0; i < ours.size(); ++i) {
    if (replacements[i].temporary != ours[i].temporary ||
        replacements[i].target != ours[i].target) {
      EndWithMessage(ElsewhereMessage(replacements, ours, directory), 1);
    }
  }
  std::array<Progress, 2> progress;
  std::transform(replacements.begin(), replacements.end(), progress.begin(), ProgressOf);
  auto any = [&progress](Progress p) {
    return std::find(progress.begin(), progress.end(), p) != progress.end();
  };
  if (!any(Progress::kBroken)) {
    for (size_t i = 0; i < replacements.size(); ++i) {
      if (progress[i] == Progress::kWhole) {
        CheckIo(platform::MoveIntoPlace(replacements[i].temporary, replacements[i].target));
      }
    }
    return EraseJournal();
  }
  if (!any(Progress::kInPlace)) return DropNewFiles(ours);
  EndWithMessage(kBrokenDeletionMessage, 1);
}

}  // namespace voteedit
