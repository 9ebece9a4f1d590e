#include "voteedit/voting_files.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/files/dos_error.h"
#include "platform/files/dos_file.h"
#include "platform/files/file_replace.h"
#include "platform/files/program_exit.h"
#include "voteedit/deletion_files.h"
#include "voteedit/deletion_journal.h"
#include "voteedit/deletion_recovery.h"
#include "voteedit/editor_banner.h"
#include "voteedit/file_checksum.h"

namespace voteedit {

namespace {

using platform::CheckIo;
using platform::kNoError;
using platform::kWriteProtected;

// Opens the file, or creates it when it cannot be opened, and locks it. Returns the result of the
// open or creation; `held` tells that another program holds the lock (the file is then closed).
int OpenLocked(platform::RecordFile& file, const char* name, bool& held) {
  held = false;
  for (int pass = 0; pass < platform::kLockedOpenPasses; ++pass) {
    int result = file.Open(name);
    if (result != kNoError) result = file.Create(name);
    if (result != kNoError) return result;
    result = file.File().TryLock();
    if (result == kWriteProtected) {
      file.Close();
      held = true;
      return kNoError;
    }
    CheckIo(result);
    // Another editor may have renamed a new file over the name between our open and our lock;
    // then the lock is on a file nobody else will look at, and the new one is the one to lock.
    if (file.File().IsFileAt(name)) return kNoError;
    file.Close();
  }
  return platform::ReplacedWhileLocking(name);
}

int32_t CountOf(platform::RecordFile& file) {
  uint32_t count = 0;
  CheckIo(file.Count(&count));
  return static_cast<int32_t>(std::min<uint32_t>(count, std::numeric_limits<int32_t>::max()));
}

// Reads `count` whole vote records from `first` on.
void ReadVotes(VotingFiles& files, int32_t first, int32_t count, VoteRecord* votes) {
  platform::DosFile& file = files.VoteFile.File();
  CheckIo(file.Seek(uint64_t(first) * kVoteRecordSize));
  char* bytes = reinterpret_cast<char*>(votes);
  size_t wanted = size_t(count) * kVoteRecordSize;
  size_t done = 0;
  while (done < wanted) {
    size_t got = 0;
    CheckIo(file.Read(bytes + done, wanted - done, &got));
    if (got == 0) {
      platform::RunError({.file = kVoteFileName,
                          .action = "read",
                          .reason = "the file ends inside a record",
                          .number = platform::kReadPastEnd});
    }
    done += got;
  }
}

// Ends the program with error 2 when the name of an open data file no longer stands for it: the
// file was erased, or another was put in its place, while the editor ran. Whatever the editor
// wrote into it from then on would be lost when it closes. A file that is not open is left to the
// operation itself, which reports that.
void RequireInPlace(platform::RecordFile& file, const char* name) {
  if (file.IsOpen() && !file.File().IsFileAt(name)) {
    platform::RunError({.file = name,
                        .action = "write",
                        .reason = "the file was erased or replaced while the editor ran",
                        .number = platform::kFileNotFound});
  }
}

// The topic file without the topic at `position`, under its temporary name, synced and locked;
// its size and checksum go into `replacement`.
platform::RecordFile NewTopicFile(VotingFiles& files, int32_t position, int32_t count,
                                  Replacement& replacement) {
  platform::RecordFile file(kTopicRecordSize);
  CheckIo(file.Create(replacement.temporary));
  CheckIo(file.File().TryLock());
  Crc32 sum;
  for (int32_t j = 0; j < count; ++j) {
    if (j == position) continue;
    ReadTopic(files, j);
    CheckIo(file.Write(uint32_t(j < position ? j : j - 1), &files.CurrentTopic));
    sum.Add(&files.CurrentTopic, kTopicRecordSize);
  }
  replacement.sum = {uint64_t(count - 1) * kTopicRecordSize, sum.Value()};
  CheckIo(file.File().Sync());
  return file;
}

// The votes without those for the topic at `position`, the later topics' votes renumbered, under
// the temporary name, synced and locked; its size and checksum go into `replacement`. Of a voter
// name only the length byte and the characters it counts are carried over.
platform::RecordFile NewVoteFile(VotingFiles& files, int32_t position, Replacement& replacement) {
  platform::RecordFile file(kVoteRecordSize);
  CheckIo(file.Create(replacement.temporary));
  CheckIo(file.File().TryLock());
  std::vector<VoteRecord> kept;
  kept.reserve(size_t(VoteCount(files)));
  ForEachVote(files, [&](const VoteRecord& vote) {
    if (vote.Topic == position) return;
    VoteRecord& copy = kept.emplace_back();
    copy.Topic = vote.Topic > position ? uint8_t(vote.Topic - 1) : vote.Topic;
    copy.Choice = vote.Choice;
    copy.Voter.Assign(vote.Voter.View());
  });
  const size_t bytes = kept.size() * kVoteRecordSize;
  Crc32 sum;
  sum.Add(kept.data(), bytes);
  replacement.sum = {bytes, sum.Value()};
  CheckIo(file.File().Write(kept.data(), bytes));
  CheckIo(file.File().Sync());
  return file;
}

// Writes the journal, its files named as NameInJournal says, and forces it and its directory to
// the disk. It stays open and locked in `file` while it exists, so that another editor starting
// meanwhile leaves it alone.
void WriteJournal(const DeletionJournal& journal, platform::DosFile& file) {
  std::string directory;
  CheckIo(FindJournalDirectory(&directory));
  CheckIo(file.Create(kJournalFileName));
  CheckIo(file.TryLock());
  const std::string bytes = EncodeJournal(NamedIn(journal, directory));
  CheckIo(file.Write(bytes.data(), bytes.size()));
  CheckIo(file.Sync());
  CheckIo(platform::SyncDirectoryOf(kJournalFileName));
}

}  // namespace

void OpenVotingFiles(VotingFiles& files) {
  RecoverCutDeletion();
  bool held = false;
  // A topic file that cannot be opened for another reason stays closed; its first use reports it.
  int result = OpenLocked(files.TopicFile, kTopicFileName, held);
  if (held || result == kWriteProtected) EndWithMessage(kFilesHeldMessage, 0);
  CheckIo(OpenLocked(files.VoteFile, kVoteFileName, held));
  if (held) EndWithMessage(kFilesHeldMessage, 0);
}

void CloseVotingFiles(VotingFiles& files) {
  files.TopicFile.Close();
  files.VoteFile.Close();
}

int32_t TopicCount(VotingFiles& files) {
  return CountOf(files.TopicFile);
}

void ReadTopic(VotingFiles& files, int32_t position) {
  CheckIo(files.TopicFile.Read(uint32_t(position), &files.CurrentTopic));
}

void WriteTopic(VotingFiles& files, int32_t position) {
  RequireInPlace(files.TopicFile, kTopicFileName);
  CheckIo(files.TopicFile.Write(uint32_t(position), &files.CurrentTopic));
}

int32_t VoteCount(VotingFiles& files) {
  return CountOf(files.VoteFile);
}

void ReadVote(VotingFiles& files, int32_t position) {
  CheckIo(files.VoteFile.Read(uint32_t(position), &files.CurrentVote));
}

void ForEachVote(VotingFiles& files, const std::function<void(const VoteRecord&)>& visit) {
  constexpr int32_t kBlock = 4096;
  int32_t count = VoteCount(files);
  std::vector<VoteRecord> block(size_t(std::min(count, kBlock)));
  for (int32_t first = 0; first < count; first += kBlock) {
    int32_t n = std::min(kBlock, count - first);
    ReadVotes(files, first, n, block.data());
    for (int32_t i = 0; i < n; ++i) visit(block[size_t(i)]);
  }
}

// Both files are rebuilt in full beside the data files they replace, forced to the disk and locked
// before either data file is touched (so that the data files' names never stand for an unlocked
// file); each then replaces its data file with one rename. Between the two renames the files are
// out of step (the topic file without the topic, the vote file still numbering its votes the old
// way), so the deletion is journalled:
//   1. PLOVA1.TMP, the topic file without the topic, is written and synced;
//   2. PLOVA.TMP, the renumbered votes, is written and synced (a stale one is emptied first);
//   3. both take over their data files' owner, group and permissions;
//   4. PLOVA.JNL, naming both new files with their sizes and checksums (relative to its own
//      directory, so that it still names them once the booth's directory has moved), is written
//      and synced, and so is its directory;
//   5. PLOVA1.TMP replaces the topic file, and its directory is synced;
//   6. PLOVA.TMP replaces the vote file, and its directory is synced;
//   7. PLOVA.JNL is erased, and its directory synced.
// A failure before step 5 erases what the deletion made and leaves the data files as they were;
// from step 5 on, the journal stays until the end, and the next start finishes a deletion cut
// short (see deletion_recovery.h).
void DeleteTopic(VotingFiles& files, int32_t& position) {
  int32_t count = TopicCount(files);
  if (position < 0 || position >= count) return;
  RequireInPlace(files.TopicFile, kTopicFileName);
  RequireInPlace(files.VoteFile, kVoteFileName);

  DeletionJournal journal;
  auto& [topics, votes] = journal.replacements;
  CheckIo(FindDeletionFiles(&journal.replacements));
  platform::FilesToErase unfinished;
  unfinished.Add(topics.temporary);
  platform::RecordFile new_topics = NewTopicFile(files, position, count, topics);
  unfinished.Add(votes.temporary);
  platform::RecordFile new_votes = NewVoteFile(files, position, votes);
  for (const Replacement& replacement : journal.replacements) {
    CheckIo(platform::CopyOwnerAndMode(replacement.target, replacement.temporary));
  }
  unfinished.Add(kJournalFileName);
  platform::DosFile journal_file;
  WriteJournal(journal, journal_file);

  CheckIo(platform::RenameFile(topics.temporary, topics.target));
  unfinished.Keep();
  CheckIo(platform::SyncDirectoryOf(topics.target));
  CheckIo(platform::MoveIntoPlace(votes.temporary, votes.target));
  CheckIo(platform::EraseFile(kJournalFileName));
  CheckIo(platform::SyncDirectoryOf(kJournalFileName));
  // The open new files are the data files now; the old ones (and their locks) go.
  files.TopicFile = std::move(new_topics);
  files.VoteFile = std::move(new_votes);

  if (position == count - 1) --position;
}

}  // namespace voteedit
