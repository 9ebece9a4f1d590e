// A topic deletion cut short at every point of its way (after each write, sync and rename), as
// the files stand on the disk then, and what the next start makes of them: the data files exactly
// as before the deletion or exactly as after it, in step, or (for files changed by someone else)
// untouched with a message.
#include "voteedit/deletion_recovery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/dos_file.h"
#include "platform/program_exit.h"
#include "tests/voteedit/editor_console.h"
#include "tests/voteedit/voting_fixture.h"
#include "voteedit/deletion_journal.h"
#include "voteedit/file_checksum.h"
#include "voteedit/voting_files.h"

namespace voteedit_test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTopics = "PLOVA1.DAT";
constexpr const char* kVotes = "PLOVA2.DAT";
constexpr const char* kNewTopics = "PLOVA1.TMP";
constexpr const char* kNewVotes = "PLOVA.TMP";
constexpr const char* kJournal = "PLOVA.JNL";

// Three topics, the second one deleted.
const std::string kTopicsBefore = RecordBytes(std::vector{
    MakeTopic("Pizza", "Ann", {"Yes", "No"}, {1, 1}, 2), MakeTopic("Cats", "Bob", {"Up"}, {2}, 2),
    MakeTopic("Rain", "Cy", {"Wet", "Dry"}, {0, 1}, 1)});
const std::string kTopicsAfter =
    RecordBytes(std::vector{MakeTopic("Pizza", "Ann", {"Yes", "No"}, {1, 1}, 2),
                            MakeTopic("Rain", "Cy", {"Wet", "Dry"}, {0, 1}, 1)});
const std::string kVotesBefore =
    RecordBytes(std::vector{MakeVote(0, 1, "Di"), MakeVote(1, 1, "Ed"), MakeVote(2, 2, "Flo"),
                            MakeVote(1, 1, "Gus"), MakeVote(0, 2, "Hal")});
const std::string kVotesAfter =
    RecordBytes(std::vector{MakeVote(0, 1, "Di"), MakeVote(1, 2, "Flo"), MakeVote(0, 2, "Hal")});

std::string Half(const std::string& bytes) {
  return bytes.substr(0, bytes.size() / 2);
}

voteedit::FileSum SumOf(const std::string& bytes) {
  voteedit::Crc32 crc;
  crc.Add(bytes.data(), bytes.size());
  return {bytes.size(), crc.Value()};
}

// The journal the deletion writes in the current directory.
std::string JournalBytes(const std::string& elsewhere = "") {
  const std::string here = fs::canonical(".").string() + "/";
  const std::string votes_directory = elsewhere.empty() ? here : elsewhere;
  voteedit::DeletionJournal journal = {{{
      {here + kNewTopics, here + kTopics, SumOf(kTopicsAfter)},
      {votes_directory + kNewVotes, votes_directory + kVotes, SumOf(kVotesAfter)},
  }}};
  return voteedit::EncodeJournal(journal);
}

enum class NextStart { kBefore, kAfter, kStops };

struct CrashPoint {
  const char* after;  // the last step done before the crash
  std::map<std::string, std::string> files;
  NextStart next_start;
  std::vector<std::string> left;  // files the next start leaves beside the data files
};

std::vector<CrashPoint> CrashPoints() {
  const std::map<std::string, std::string> kBoth = {{kTopics, kTopicsBefore},
                                                    {kVotes, kVotesBefore}};
  auto with = [](std::map<std::string, std::string> files,
                 const std::map<std::string, std::string>& more) {
    for (const auto& [name, bytes] : more) files[name] = bytes;
    return files;
  };
  const auto kTempsWritten = with(kBoth, {{kNewTopics, kTopicsAfter}, {kNewVotes, kVotesAfter}});
  const std::string journal = JournalBytes();
  return {
      // Before the journal is written, the data files have not been touched, and a temporary
      // file without a journal is none of the start's business.
      {"topic file's new copy created",
       with(kBoth, {{kNewTopics, ""}}),
       NextStart::kBefore,
       {kNewTopics}},
      {"half of it written",
       with(kBoth, {{kNewTopics, Half(kTopicsAfter)}}),
       NextStart::kBefore,
       {kNewTopics}},
      {"all of it written and synced",
       with(kBoth, {{kNewTopics, kTopicsAfter}}),
       NextStart::kBefore,
       {kNewTopics}},
      {"vote file's new copy created",
       with(kBoth, {{kNewTopics, kTopicsAfter}, {kNewVotes, ""}}),
       NextStart::kBefore,
       {kNewTopics, kNewVotes}},
      {"half of it written",
       with(kBoth, {{kNewTopics, kTopicsAfter}, {kNewVotes, Half(kVotesAfter)}}),
       NextStart::kBefore,
       {kNewTopics, kNewVotes}},
      {"all of it written and synced, owners and modes copied",
       kTempsWritten,
       NextStart::kBefore,
       {kNewTopics, kNewVotes}},
      // A journal that is not whole was cut while being written: nothing was renamed yet.
      {"journal created", with(kTempsWritten, {{kJournal, ""}}), NextStart::kBefore, {}},
      {"half of the journal written",
       with(kTempsWritten, {{kJournal, Half(journal)}}),
       NextStart::kBefore,
       {}},
      {"journal written and synced with its directory",
       with(kTempsWritten, {{kJournal, journal}}),
       NextStart::kAfter,
       {}},
      {"topic file replaced (and its directory synced)",
       {{kTopics, kTopicsAfter},
        {kVotes, kVotesBefore},
        {kNewVotes, kVotesAfter},
        {kJournal, journal}},
       NextStart::kAfter,
       {}},
      {"vote file replaced (and its directory synced)",
       {{kTopics, kTopicsAfter}, {kVotes, kVotesAfter}, {kJournal, journal}},
       NextStart::kAfter,
       {}},
      {"journal erased", {{kTopics, kTopicsAfter}, {kVotes, kVotesAfter}}, NextStart::kAfter, {}},
      // A disk that lost what it was told to keep, or files changed by someone else: a deletion
      // with a new file that is not whole is undone while it can be.
      {"journal on the disk, the topic file's new copy without its last write",
       with(kTempsWritten, {{kNewTopics, Half(kTopicsAfter)}, {kJournal, journal}}),
       NextStart::kBefore,
       {}},
      {"journal on the disk, the vote file's new copy gone",
       with(kBoth, {{kNewTopics, kTopicsAfter}, {kJournal, journal}}),
       NextStart::kBefore,
       {}},
      {"topic file replaced, the vote file's new copy changed since",
       {{kTopics, kTopicsAfter},
        {kVotes, kVotesBefore},
        {kNewVotes, Half(kVotesAfter)},
        {kJournal, journal}},
       NextStart::kStops,
       {kNewVotes, kJournal}},
      {"journal naming files elsewhere",
       with(kTempsWritten, {{kJournal, JournalBytes("/srv/")}}),
       NextStart::kStops,
       {kNewTopics, kNewVotes, kJournal}},
  };
}

TEST(DeletionRecoveryTest, EveryCrashPointEndsWithTheFilesInStep) {
  const size_t count = CrashPoints().size();
  for (size_t i = 0; i < count; ++i) {
    test_support::ScratchDirectory directory;
    test_support::ScopedCurrentDirectory current(directory.Path());
    // Made in the scratch directory: the journal names the files by their absolute paths.
    const CrashPoint point = CrashPoints()[i];
    SCOPED_TRACE(point.after);
    EditorConsole console;
    for (const auto& [name, bytes] : point.files) WriteFileBytes(name, bytes);
    // A second start finds nothing more to do.
    for (int start = 1; start <= 2; ++start) {
      SCOPED_TRACE(start);
      int exit_code = -1;
      try {
        voteedit::RecoverCutDeletion();
      } catch (const platform::ProgramEnd& end) {
        exit_code = end.exit_code;
      }
      if (point.next_start == NextStart::kStops) {
        EXPECT_EQ(exit_code, 1);
        EXPECT_NE(console.RowText(3).find("PLOVA.JNL"), std::string::npos) << console.RowText(3);
        EXPECT_TRUE(FileBytes(kTopics) == point.files.at(kTopics));
        EXPECT_TRUE(FileBytes(kVotes) == point.files.at(kVotes));
      } else {
        EXPECT_EQ(exit_code, -1);
        const bool after = point.next_start == NextStart::kAfter;
        EXPECT_TRUE(FileBytes(kTopics) == (after ? kTopicsAfter : kTopicsBefore));
        EXPECT_TRUE(FileBytes(kVotes) == (after ? kVotesAfter : kVotesBefore));
      }
      std::vector<std::string> expected = point.left;
      expected.insert(expected.end(), {kTopics, kVotes});
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(EntriesOf("."), expected);
    }
  }
}

// Through the start-up's own way in: a finished deletion is what the editor then opens.
TEST(DeletionRecoveryTest, TheEditorOpensTheFinishedDeletion) {
  test_support::ScratchDirectory directory;
  test_support::ScopedCurrentDirectory current(directory.Path());
  EditorConsole console;
  WriteFileBytes(kTopics, kTopicsAfter);
  WriteFileBytes(kVotes, kVotesBefore);
  WriteFileBytes(kNewVotes, kVotesAfter);
  WriteFileBytes(kJournal, JournalBytes());
  voteedit::VotingFiles files;
  voteedit::OpenVotingFiles(files);
  EXPECT_EQ(voteedit::TopicCount(files), 2);
  EXPECT_EQ(voteedit::VoteCount(files), 3);
  EXPECT_FALSE(FileExists(kJournal));
}

// An editor in the middle of a deletion holds the journal, and any editor or door at work holds
// the data files: their files are theirs, whatever the journal says.
TEST(DeletionRecoveryTest, FilesAnotherProgramHoldsAreLeftAlone) {
  for (const char* held : {kJournal, kTopics, kVotes}) {
    SCOPED_TRACE(held);
    test_support::ScratchDirectory directory;
    test_support::ScopedCurrentDirectory current(directory.Path());
    EditorConsole console;
    WriteFileBytes(kTopics, kTopicsBefore);
    WriteFileBytes(kVotes, kVotesBefore);
    WriteFileBytes(kNewTopics, kTopicsAfter);
    WriteFileBytes(kNewVotes, kVotesAfter);
    WriteFileBytes(kJournal, JournalBytes());
    platform::DosFile holder;
    ASSERT_EQ(holder.Open(held, platform::DosFile::Access::kReadWrite), 0);
    ASSERT_EQ(holder.TryLock(), 0);
    voteedit::RecoverCutDeletion();
    EXPECT_TRUE(FileBytes(kTopics) == kTopicsBefore);
    EXPECT_TRUE(FileBytes(kVotes) == kVotesBefore);
    EXPECT_TRUE(FileExists(kJournal));
    holder.Close();
    voteedit::RecoverCutDeletion();
    EXPECT_TRUE(FileBytes(kTopics) == kTopicsAfter);
    EXPECT_TRUE(FileBytes(kVotes) == kVotesAfter);
    EXPECT_FALSE(FileExists(kJournal));
  }
}

}  // namespace
}  // namespace voteedit_test
