#include "voteedit/voting_files.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/dos_error.h"
#include "platform/dos_file.h"
#include "platform/file_replace.h"
#include "platform/program_exit.h"
#include "voteedit/editor_banner.h"

namespace voteedit {

namespace {

using platform::CheckIo;
using platform::kNoError;
using platform::kWriteProtected;

// Opens the file, or creates it when it cannot be opened, and locks it. Returns the result of the
// open or creation; `held` tells that another program holds the lock (the file is then closed).
int OpenLocked(platform::RecordFile& file, const char* name, bool& held) {
  held = false;
  while (true) {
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
    if (got == 0) platform::RunError(platform::kReadPastEnd);
    done += got;
  }
}

// Ends the program with error 2 when the name of an open data file no longer stands for it: the
// file was erased, or another was put in its place, while the editor ran. Whatever the editor
// wrote into it from then on would be lost when it closes. A file that is not open is left to the
// operation itself, which reports that.
void RequireInPlace(platform::RecordFile& file, const char* name) {
  if (file.IsOpen() && !file.File().IsFileAt(name)) platform::RunError(platform::kFileNotFound);
}

// The new file takes the place of the old one under the old one's name (it already has the old
// one's permissions), and the rename is forced to the disk.
void ReplaceFile(const char* new_name, const char* name) {
  CheckIo(platform::RenameFile(new_name, name));
  CheckIo(platform::SyncDirectoryOf(name));
}

// A deletion that fails before its first rename has changed nothing: its temporary files go with
// it, so that none is left for the sysop to take for the remains of a crash.
class UnfinishedFiles {
 public:
  UnfinishedFiles(const UnfinishedFiles&) = delete;
  UnfinishedFiles& operator=(const UnfinishedFiles&) = delete;
  UnfinishedFiles() = default;
  ~UnfinishedFiles() {
    if (!kept_) {
      platform::EraseFile(kTopicTempFileName);
      platform::EraseFile(kVoteTempFileName);
    }
  }
  void Keep() { kept_ = true; }

 private:
  bool kept_ = false;
};

}  // namespace

void OpenVotingFiles(VotingFiles& files) {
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

// Both files are rebuilt in full under temporary names, forced to the disk and locked before
// either data file is touched; each then replaces its data file with one rename, so that a crash
// leaves each data file either as it was or as it should be afterwards.
//
// The steps run in an order that the leftover files tell apart after a crash:
//   1. PLOVA1.TMP, the topic file without the topic, is written and synced;
//   2. PLOVA.TMP, the renumbered votes, is written and synced (a stale one is emptied first);
//   3. PLOVA1.TMP replaces PLOVA1.DAT;
//   4. PLOVA.TMP replaces PLOVA2.DAT.
// While PLOVA1.TMP exists, nothing has changed and the temporary files can go (a deletion that
// fails before step 3 erases them itself). PLOVA.TMP alone means a crash between the renames:
// the topic is gone from the topic file while the vote file still numbers its votes the old way,
// and renaming PLOVA.TMP to PLOVA2.DAT by hand completes the deletion; the editor does not do it
// on its own, since a PLOVA.TMP of another program may be incomplete. Replacing the vote file first
// would instead leave the deleted topic on show with the votes of the topic behind it, and deleting
// it again would lose those votes.
void DeleteTopic(VotingFiles& files, int32_t& position) {
  int32_t count = TopicCount(files);
  if (position < 0 || position >= count) return;
  RequireInPlace(files.TopicFile, kTopicFileName);
  RequireInPlace(files.VoteFile, kVoteFileName);

  // The new files are locked before they get the data files' names, so that the names never
  // stand for an unlocked file.
  UnfinishedFiles unfinished;
  platform::RecordFile new_topics(kTopicRecordSize);
  CheckIo(new_topics.Create(kTopicTempFileName));
  CheckIo(new_topics.File().TryLock());
  for (int32_t j = 0; j < count; ++j) {
    if (j == position) continue;
    ReadTopic(files, j);
    CheckIo(new_topics.Write(uint32_t(j < position ? j : j - 1), &files.CurrentTopic));
  }
  CheckIo(new_topics.File().Sync());

  platform::RecordFile new_votes(kVoteRecordSize);
  CheckIo(new_votes.Create(kVoteTempFileName));
  CheckIo(new_votes.File().TryLock());
  std::vector<VoteRecord> kept;
  kept.reserve(size_t(VoteCount(files)));
  ForEachVote(files, [&](const VoteRecord& vote) {
    if (vote.Topic == position) return;
    VoteRecord& copy = kept.emplace_back();
    copy.Topic = vote.Topic > position ? uint8_t(vote.Topic - 1) : vote.Topic;
    copy.Choice = vote.Choice;
    copy.Voter.Assign(vote.Voter.View());
  });
  CheckIo(new_votes.File().Write(kept.data(), kept.size() * kVoteRecordSize));
  CheckIo(new_votes.File().Sync());

  // Everything that can fail short of the renames comes first, so that only they stand between
  // the two data files' changes.
  CheckIo(platform::CopyFileMode(kTopicFileName, kTopicTempFileName));
  CheckIo(platform::CopyFileMode(kVoteFileName, kVoteTempFileName));
  unfinished.Keep();
  ReplaceFile(kTopicTempFileName, kTopicFileName);
  ReplaceFile(kVoteTempFileName, kVoteFileName);
  // The open new files are the data files now; the old ones (and their locks) go.
  files.TopicFile = std::move(new_topics);
  files.VoteFile = std::move(new_votes);

  if (position == count - 1) --position;
}

}  // namespace voteedit
