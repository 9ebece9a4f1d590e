#include "voteedit/leftover_files.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/files/dos_error.h"
#include "platform/files/dos_file.h"
#include "platform/files/file_replace.h"
#include "voteedit/deletion_files.h"
#include "voteedit/deletion_journal.h"
#include "voteedit/local_pipe_writer.h"
#include "voteedit/statistics_export.h"

namespace voteedit {

namespace {

using platform::CheckIo;
using platform::EntryKind;

// A temporary file, where this editor would make it now.
struct Temporary {
  std::string path;
  bool journalled;  // a deletion's new file, which a journal names
};

struct LeftFile {
  std::string path;
  std::string reason;
};

// The temporaries of this booth: beside the files the data files' and the report's names stand
// for, as a deletion (FindDeletionFiles) and an export find them. A name that resolves to no
// place where either could have made one has none. `kept` gets the files that are in use under
// those names: the data files and the report.
std::vector<Temporary> TemporariesOfThisBooth(std::vector<std::string>* kept) {
  for (const char* name : {kTopicFileName, kVoteFileName, kStatisticsFileName}) {
    std::string path;
    if (platform::ResolveReplacedFile(name, &path) == platform::kNoError) kept->push_back(path);
  }
  std::vector<Temporary> found;
  std::array<Replacement, 2> deletion;
  if (FindDeletionFiles(&deletion) == platform::kNoError) {
    for (const Replacement& replacement : deletion) found.push_back({replacement.temporary, true});
  }
  std::string report;
  if (platform::ResolveReplacedFile(kStatisticsFileName, &report) == platform::kNoError &&
      !platform::IsSpecialFile(report)) {
    found.push_back({platform::BesideFile(report, kStatisticsTempFileName), false});
  }
  return found;
}

// The first data file whose size is not a whole number of records; empty when both are whole.
std::string NotWholeDataFile(VotingFiles& files) {
  uint64_t size = 0;
  CheckIo(files.TopicFile.File().Size(&size));
  if (size % kTopicRecordSize != 0) return kTopicFileName;
  CheckIo(files.VoteFile.File().Size(&size));
  if (size % kVoteRecordSize != 0) return kVoteFileName;
  return "";
}

void ShowLeftFiles(const std::vector<LeftFile>& left) {
  std::string directory;
  CheckIo(FindJournalDirectory(&directory));
  platform::TheScreen().ClearWindow();
  LocalPipeWriteLn("|15Left from a deletion or an export cut short, for you to look at:");
  for (const LeftFile& file : left) {
    LocalPipeWriteLn("|07  " + NameInJournal(file.path, directory) + ": " + file.reason);
  }
  LocalWritePlain("\r\n");
  LocalPipeKeyPrompt("|08[ |09press any key |08]");
}

}  // namespace

// A file is erased as a leftover of this editor's own making only when all of these hold; each
// is a fact the editor can check, not a guess about who made the file:
// - it lies where this editor makes the temporary of that name now, under that name (matched
//   without regard to case, as the editor itself opens it): a deletion or an export would take
//   it over and empty it there anyway;
// - it is a regular file itself: the editor makes no links, directories or devices, and erasing
//   a link would not erase what the sysop made it point to;
// - it is not a data file or the report under another name (a link from one of them to a
//   temporary's name): such a file is in use, and is neither erased nor named;
// - for a deletion's files, no journal is there: the journal's new files are for the recovery
//   alone to finish or drop;
// - both data files are whole, so that nothing but the editor's own work can be in the file: a
//   deletion's new files without a journal never replaced anything and hold only what the data
//   files hold, and an export's holds only what they tell. A data file that is not whole went
//   wrong in a way the editor did not make, and every copy is left for the sysop to look at.
// No other editor is writing these files meanwhile: this one holds the locks on both data files,
// and every editor holds them from its start to its end.
void ClearLeftoverFiles(VotingFiles& files) {
  if (!files.TopicFile.IsOpen()) return;
  std::vector<std::string> kept;
  const std::vector<Temporary> temporaries = TemporariesOfThisBooth(&kept);
  const std::string not_whole = NotWholeDataFile(files);
  const bool journal_there = platform::KindOfEntry(kJournalFileName) != EntryKind::kMissing;
  std::vector<LeftFile> left;
  for (const Temporary& temporary : temporaries) {
    const EntryKind kind = platform::KindOfEntry(temporary.path);
    if (kind == EntryKind::kMissing) continue;
    const std::string path = platform::ResolveDosPath(temporary.path);
    // A data file or the report under a temporary's name is in use, not left over.
    if (std::find(kept.begin(), kept.end(), path) != kept.end()) continue;
    if (kind != EntryKind::kRegularFile) {
      left.push_back({path, "not a plain file (a link, a directory or a device)"});
    } else if (temporary.journalled && journal_there) {
      left.push_back({path, "PLOVA.JNL, an unfinished topic deletion, may need it"});
    } else if (!not_whole.empty()) {
      left.push_back({path, not_whole + " is not a whole number of records"});
    } else if (int result = platform::EraseFile(path)) {
      left.push_back({path, "cannot be erased: " + platform::FailureReason(result)});
    }
  }
  if (!left.empty()) ShowLeftFiles(left);
}

}  // namespace voteedit
