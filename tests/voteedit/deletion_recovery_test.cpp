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

#include "platform/files/dos_file.h"
#include "platform/files/program_exit.h"
#include "tests/voteedit/editor_console.h"
#include "tests/voteedit/voting_fixture.h"
#include "voteedit/deletion_journal.h"
#include "voteedit/file_checksum.h"
#include "voteedit/leftover_files.h"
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

// The current directory, as the journal's directory is given: absolute, ending in "/".
std::string Here() {
  return fs::canonical(".").string() + "/";
}

// The journal of a deletion in the booth directory `booth` (ending in "/"), the vote file and its
// new copy lying in `votes_directory` (the booth's unless given). Version 2 names what lies in
// the booth relative to it, as this editor does; version 1 names everything by its absolute
// path, as earlier editors did.
std::string JournalBytes(uint16_t version, const std::string& booth,
                         const std::string& votes_directory = "") {
  const std::string votes = votes_directory.empty() ? booth : votes_directory;
  voteedit::DeletionJournal journal = {
      version,
      {{
          {booth + kNewTopics, booth + kTopics, SumOf(kTopicsAfter)},
          {votes + kNewVotes, votes + kVotes, SumOf(kVotesAfter)},
      }}};
  if (version > 1) journal = voteedit::NamedIn(journal, booth);
  return voteedit::EncodeJournal(journal);
}

// The start as the editor makes it, up to the first topic screen: the recovery, the files opened
// and locked, the leftovers cleared; then the files closed again. The exit code of an end on the
// way, or -1.
int StartAndClose() {
  voteedit::VotingFiles files;
  try {
    voteedit::OpenVotingFiles(files);
    voteedit::ClearLeftoverFiles(files);
  } catch (const platform::ProgramEnd& end) {
    return end.exit_code;
  }
  voteedit::CloseVotingFiles(files);
  return -1;
}

// What the screen shows from row 3 on, the rows' texts joined as the line they wrapped from.
std::string MessageText(const EditorConsole& console) {
  std::string text;
  for (int row = 3; row <= 25; ++row) {
    std::string line = console.RowText(row);
    line.resize(80, ' ');
    text += line;
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

enum class NextStart { kBefore, kAfter, kStops };

struct CrashPoint {
  const char* after;  // the last step done before the crash
  std::map<std::string, std::string> files;
  NextStart next_start;
  std::vector<std::string> left;  // files the next start leaves beside the data files
};

std::vector<CrashPoint> CrashPoints(uint16_t version) {
  const std::map<std::string, std::string> kBoth = {{kTopics, kTopicsBefore},
                                                    {kVotes, kVotesBefore}};
  auto with = [](std::map<std::string, std::string> files,
                 const std::map<std::string, std::string>& more) {
    for (const auto& [name, bytes] : more) files[name] = bytes;
    return files;
  };
  const auto kTempsWritten = with(kBoth, {{kNewTopics, kTopicsAfter}, {kNewVotes, kVotesAfter}});
  const std::string journal = JournalBytes(version, Here());
  return {
      // Before the journal is written, the data files have not been touched, and the new files
      // are leftovers that the start clears.
      {"topic file's new copy created", with(kBoth, {{kNewTopics, ""}}), NextStart::kBefore, {}},
      {"half of it written",
       with(kBoth, {{kNewTopics, Half(kTopicsAfter)}}),
       NextStart::kBefore,
       {}},
      {"all of it written and synced",
       with(kBoth, {{kNewTopics, kTopicsAfter}}),
       NextStart::kBefore,
       {}},
      {"vote file's new copy created",
       with(kBoth, {{kNewTopics, kTopicsAfter}, {kNewVotes, ""}}),
       NextStart::kBefore,
       {}},
      {"half of it written",
       with(kBoth, {{kNewTopics, kTopicsAfter}, {kNewVotes, Half(kVotesAfter)}}),
       NextStart::kBefore,
       {}},
      {"all of it written and synced, owners and modes copied",
       kTempsWritten,
       NextStart::kBefore,
       {}},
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
       with(kTempsWritten, {{kJournal, JournalBytes(version, Here(), "/srv/")}}),
       NextStart::kStops,
       {kNewTopics, kNewVotes, kJournal}},
  };
}

// Journals of this editor and of earlier ones, which named the files by absolute paths.
TEST(DeletionRecoveryTest, EveryCrashPointEndsWithTheFilesInStep) {
  for (uint16_t version : {1, 2}) {
    for (size_t i = 0; i < CrashPoints(version).size(); ++i) {
      test_support::ScratchDirectory directory;
      test_support::ScopedCurrentDirectory current(directory.Path());
      // Made in the scratch directory: a version 1 journal names it.
      const CrashPoint point = CrashPoints(version)[i];
      SCOPED_TRACE(testing::Message() << "version " << version << ": " << point.after);
      EditorConsole console;
      for (const auto& [name, bytes] : point.files) WriteFileBytes(name, bytes);
      // A second start finds nothing more to do.
      for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        const int exit_code = StartAndClose();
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
}

// The booth's directory moved (restored from a backup elsewhere, mounted at a new place) after a
// deletion was cut short in it. This editor's journal names the files relative to its own
// directory and still finds them; an earlier editor's names the old place, and the start stops
// with what that deletion lacks here, touching nothing.
TEST(DeletionRecoveryTest, AJournalFromBeforeTheBoothMovedFinishesOrTellsWhatIsMissing) {
  const std::string kOldBooth = "/old/booth/";
  const std::string kNames =
      "PLOVA.JNL, an unfinished topic deletion, names /old/booth/PLOVA1.DAT, "
      "not PLOVA1.DAT. ";
  const std::string kIfMoved = kNames + "If the files were moved here from there, the deletion ";
  const std::map<std::string, std::string> kBeforeRenames = {{kTopics, kTopicsBefore},
                                                             {kVotes, kVotesBefore},
                                                             {kNewTopics, kTopicsAfter},
                                                             {kNewVotes, kVotesAfter}};
  const std::map<std::string, std::string> kBetweenRenames = {
      {kTopics, kTopicsAfter}, {kVotes, kVotesBefore}, {kNewVotes, kVotesAfter}};
  const std::map<std::string, std::string> kAfterRenames = {{kTopics, kTopicsAfter},
                                                            {kVotes, kVotesAfter}};
  const std::map<std::string, std::string> kVotesChanged = {
      {kTopics, kTopicsAfter}, {kVotes, kVotesBefore}, {kNewVotes, Half(kVotesAfter)}};
  const struct {
    const char* what;
    uint16_t version;
    std::map<std::string, std::string> files;
    std::string message;  // empty: the deletion is finished
  } cases[] = {
      {"this editor's journal, cut before the first rename", 2, kBeforeRenames, ""},
      {"this editor's journal, cut between the renames", 2, kBetweenRenames, ""},
      {"an earlier journal, cut before the first rename", 1, kBeforeRenames,
       kIfMoved + "lacks the renames of PLOVA1.TMP to PLOVA1.DAT and then of PLOVA.TMP to "
                  "PLOVA2.DAT: make them in that order, then remove PLOVA.JNL."},
      {"an earlier journal, cut between the renames", 1, kBetweenRenames,
       kIfMoved + "lacks the rename of PLOVA.TMP to PLOVA2.DAT: make it, then remove PLOVA.JNL."},
      {"an earlier journal, cut before its erasure", 1, kAfterRenames,
       kIfMoved + "is complete: remove PLOVA.JNL."},
      {"an earlier journal whose new vote file changed", 1, kVotesChanged,
       kNames + "Check PLOVA1.DAT and PLOVA2.DAT, then remove PLOVA.JNL."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::ScratchDirectory directory;
    test_support::ScopedCurrentDirectory current(directory.Path());
    EditorConsole console;
    for (const auto& [name, bytes] : c.files) WriteFileBytes(name, bytes);
    WriteFileBytes(kJournal, JournalBytes(c.version, kOldBooth));
    const std::vector<std::string> entries = EntriesOf(".");
    const int exit_code = StartAndClose();
    if (c.message.empty()) {
      EXPECT_EQ(exit_code, -1);
      EXPECT_TRUE(FileBytes(kTopics) == kTopicsAfter);
      EXPECT_TRUE(FileBytes(kVotes) == kVotesAfter);
      EXPECT_EQ(EntriesOf("."), (std::vector<std::string>{kTopics, kVotes}));
    } else {
      EXPECT_EQ(exit_code, 1);
      EXPECT_EQ(MessageText(console), c.message);
      EXPECT_EQ(EntriesOf("."), entries);
      for (const auto& [name, bytes] : c.files) EXPECT_TRUE(FileBytes(name) == bytes) << name;
    }
  }
}

// Data kept behind links: a topic file in a folder of the booth, which moves with it and is named
// relative to it, and a vote file outside it, which stays where it is and is named by its
// absolute path. Cut between the renames, the deletion is finished where the links lead.
TEST(DeletionRecoveryTest, DataBehindLinksIsFoundAfterTheBoothMoved) {
  test_support::ScratchDirectory elsewhere;
  const std::string votes = fs::canonical(elsewhere.Path()).string() + "/";
  WriteFileBytes(votes + kVotes, kVotesBefore);
  WriteFileBytes(votes + kNewVotes, kVotesAfter);
  test_support::ScratchDirectory directory;
  test_support::ScopedCurrentDirectory current(directory.Path());
  EditorConsole console;
  fs::create_directory("store");
  WriteFileBytes("store/topics.dat", kTopicsAfter);
  fs::create_symlink("store/topics.dat", kTopics);
  fs::create_symlink(votes + kVotes, kVotes);
  voteedit::DeletionJournal journal = {
      voteedit::kJournalVersion,
      {{
          {"store/PLOVA1.TMP", "store/topics.dat", SumOf(kTopicsAfter)},
          {votes + kNewVotes, votes + kVotes, SumOf(kVotesAfter)},
      }}};
  WriteFileBytes(kJournal, voteedit::EncodeJournal(journal));

  EXPECT_EQ(StartAndClose(), -1);
  EXPECT_TRUE(FileBytes("store/topics.dat") == kTopicsAfter);
  EXPECT_TRUE(FileBytes(votes + kVotes) == kVotesAfter);
  EXPECT_TRUE(fs::is_symlink(kTopics) && fs::is_symlink(kVotes));
  EXPECT_EQ(EntriesOf(votes), std::vector<std::string>{kVotes});
  EXPECT_EQ(EntriesOf("."), (std::vector<std::string>{kTopics, kVotes, "store"}));
}

// Through the start-up's own way in: a finished deletion is what the editor then opens.
TEST(DeletionRecoveryTest, TheEditorOpensTheFinishedDeletion) {
  test_support::ScratchDirectory directory;
  test_support::ScopedCurrentDirectory current(directory.Path());
  EditorConsole console;
  WriteFileBytes(kTopics, kTopicsAfter);
  WriteFileBytes(kVotes, kVotesBefore);
  WriteFileBytes(kNewVotes, kVotesAfter);
  WriteFileBytes(kJournal, JournalBytes(voteedit::kJournalVersion, Here()));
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
    WriteFileBytes(kJournal, JournalBytes(voteedit::kJournalVersion, Here()));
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
