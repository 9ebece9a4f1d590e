/*
 * Checks how the voting editor opens, locks, counts, reads and writes its two data files, and
 * above all how it deletes a topic. A deletion takes out the topic record, drops the votes for it
 * and lowers the topic number in votes for later topics, so both files have to change together.
 * The tests compare the files byte for byte afterwards and look for temporary files and a journal
 * left behind. Others make the deletion fail, reach the files through links, or let another handle
 * hold a lock. Run-time errors arrive as ProgramEnd exceptions carrying an error number.
 */
#include "voteedit/voting_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/dos_file.h"
#include "platform/files/program_exit.h"
#include "tests/voteedit/editor_console.h"
#include "tests/voteedit/voting_fixture.h"

namespace voteedit_test {
namespace {

namespace fs = std::filesystem;
using voteedit::VotingFiles;

// Topics named by their position, each with its own stray bytes behind the texts, so that a
// moved record shows whether it moved whole.
std::vector<TopicRecord> NumberedTopics(int count) {
  std::vector<TopicRecord> topics;
  for (int i = 0; i < count; ++i) {
    // The votes i and 1 add up to the stored total i + 1, so the records agree with themselves.
    TopicRecord topic = MakeTopic("Topic " + std::to_string(i), "Author " + std::to_string(i),
                                  {"Yes", "No"}, {int16_t(i), 1}, int16_t(i + 1));
    // The letters repeat after 26 topics, but neighbours always differ, which is what a move by
    // one place needs.
    FillBehindTexts(topic, static_cast<char>('a' + i % 26));
    topics.push_back(topic);
  }
  return topics;
}

// Takes its own copy, so the caller's list stays whole. The position must name an existing topic.
std::vector<TopicRecord> Without(std::vector<TopicRecord> topics, int position) {
  topics.erase(topics.begin() + position);
  return topics;
}

// A vote as the door may leave it: stray bytes behind the voter's name.
VoteRecord StoredVote(uint8_t topic, uint8_t choice, std::string_view voter) {
  VoteRecord vote = MakeVote(topic, choice, voter);
  FillBehindTexts(vote, 'Z');
  return vote;
}

// One deletion: the files before it, the topic to delete, and what must be left. DeleteTopic
// changes the position it is given, so position_after is the topic the editor shows next, or -1
// when none is left.
struct DeleteCase {
  const char* name;
  int topics;
  std::vector<VoteRecord> votes_before;
  int32_t position;
  std::vector<VoteRecord> votes_after;  // only the names' counted characters carried over
  int32_t position_after;
};

class DeleteTopicTest : public ::testing::TestWithParam<DeleteCase> {
 protected:
  test_support::ScratchDirectory directory_;
  test_support::ScopedCurrentDirectory current_{directory_.Path()};
  EditorConsole console_;
};

TEST_P(DeleteTopicTest, RemovesTheTopicAndItsVotesAndRenumbersTheRest) {
  const DeleteCase& c = GetParam();
  std::vector<TopicRecord> topics = NumberedTopics(c.topics);
  WriteTopics(topics);
  std::vector<VoteRecord> stored;
  // The table holds plain votes. Their copies in the file get stray bytes, while votes_after has
  // none: kept votes must be written anew from the counted characters of the name.
  for (const VoteRecord& vote : c.votes_before) {
    stored.push_back(StoredVote(vote.Topic, vote.Choice, vote.Voter.View()));
  }
  WriteVotes(stored);

  VotingFiles files;
  voteedit::OpenVotingFiles(files);
  int32_t position = c.position;
  voteedit::DeleteTopic(files, position);

  EXPECT_EQ(position, c.position_after);
  // Topics are moved as whole records, so here the stray bytes have to come along, unlike those of
  // the votes.
  EXPECT_EQ(FileBytes("PLOVA1.DAT"), RecordBytes(Without(topics, c.position)));
  EXPECT_EQ(FileBytes("PLOVA2.DAT"), RecordBytes(c.votes_after));
  // The two new files have taken the place of the old ones and the journal is done with, so none
  // of the three names may remain.
  EXPECT_FALSE(FileExists("PLOVA.TMP"));
  EXPECT_FALSE(FileExists("PLOVA1.TMP"));
  EXPECT_FALSE(FileExists("PLOVA.JNL"));
  // The files stay usable through the open handles.
  EXPECT_EQ(voteedit::TopicCount(files), c.topics - 1);
  EXPECT_EQ(voteedit::VoteCount(files), int32_t(c.votes_after.size()));
}

// The votes are mixed so that those to drop and those to renumber lie side by side. Gus names
// topic 7, which does not exist, yet his vote is kept and lowered like the others.
const std::vector<VoteRecord> kThreeTopicVotes = {
    MakeVote(0, 1, "Ann"), MakeVote(1, 2, "Bob"), MakeVote(2, 1, "Cy"),  MakeVote(0, 2, "Di"),
    MakeVote(2, 3, "Ed"),  MakeVote(1, 1, "Flo"), MakeVote(7, 1, "Gus"),
};

// Deleting topic 1 in "Middle" drops Bob and Flo, turns 2 into 1 and 7 into 6, and leaves 0 alone.
// The position is lowered only when it would lie past the end: 2 becomes 1 with two topics left,
// whereas 258 of 260 stays, since 259 topics end at position 258.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteTopicTest,
    ::testing::Values(
        DeleteCase{"First",
                   3,
                   kThreeTopicVotes,
                   0,
                   {MakeVote(0, 2, "Bob"), MakeVote(1, 1, "Cy"), MakeVote(1, 3, "Ed"),
                    MakeVote(0, 1, "Flo"), MakeVote(6, 1, "Gus")},
                   0},
        DeleteCase{"Middle",
                   3,
                   kThreeTopicVotes,
                   1,
                   {MakeVote(0, 1, "Ann"), MakeVote(1, 1, "Cy"), MakeVote(0, 2, "Di"),
                    MakeVote(1, 3, "Ed"), MakeVote(6, 1, "Gus")},
                   1},
        DeleteCase{"LastStepsBack",
                   3,
                   kThreeTopicVotes,
                   2,
                   {MakeVote(0, 1, "Ann"), MakeVote(1, 2, "Bob"), MakeVote(0, 2, "Di"),
                    MakeVote(1, 1, "Flo"), MakeVote(6, 1, "Gus")},
                   1},
        DeleteCase{"OnlyTopic",
                   1,
                   {MakeVote(0, 1, "Ann"), MakeVote(1, 1, "Bob"), MakeVote(0, 2, "Cy")},
                   0,
                   {MakeVote(0, 1, "Bob")},
                   -1},
        DeleteCase{"NoVotes", 2, {}, 0, {}, 0},
        // A vote names topics 0..255 only: a deletion above them renumbers nothing.
        DeleteCase{"BeyondWhatVotesCanName",
                   260,
                   {MakeVote(255, 1, "Ann"), MakeVote(3, 2, "Bob")},
                   258,
                   {MakeVote(255, 1, "Ann"), MakeVote(3, 2, "Bob")},
                   258}),
    [](const ::testing::TestParamInfo<DeleteCase>& info) { return info.param.name; });

class VotingFilesTest : public ::testing::Test {
 protected:
  test_support::ScratchDirectory directory_;
  test_support::ScopedCurrentDirectory current_{directory_.Path()};
  EditorConsole console_;
};

// Files that do not exist are no error: opening makes them, with a length of 0 and no header.
TEST_F(VotingFilesTest, FirstRunCreatesBothFilesEmpty) {
  VotingFiles files;
  voteedit::OpenVotingFiles(files);
  EXPECT_EQ(voteedit::TopicCount(files), 0);
  EXPECT_EQ(voteedit::VoteCount(files), 0);
  EXPECT_EQ(fs::file_size("PLOVA1.DAT"), 0u);
  EXPECT_EQ(fs::file_size("PLOVA2.DAT"), 0u);
}

TEST_F(VotingFilesTest, APartRecordIsNotCountedAndADeletionCutsItAway) {
  std::vector<TopicRecord> topics = NumberedTopics(3);
  // The count is the file size divided by the record size, rounded down: 3 * 1572 + 100 bytes are
  // three topics, and a vote record with two more bytes is one vote.
  WriteFileBytes("PLOVA1.DAT", RecordBytes(topics) + std::string(100, 'x'));
  WriteFileBytes("PLOVA2.DAT", RecordBytes(std::vector{MakeVote(1, 1, "Ann")}) + "yy");
  VotingFiles files;
  voteedit::OpenVotingFiles(files);
  EXPECT_EQ(voteedit::TopicCount(files), 3);
  EXPECT_EQ(voteedit::VoteCount(files), 1);

  int32_t position = 0;
  voteedit::DeleteTopic(files, position);
  EXPECT_EQ(FileBytes("PLOVA1.DAT"), RecordBytes(Without(topics, 0)));
  EXPECT_EQ(FileBytes("PLOVA2.DAT"), RecordBytes(std::vector{MakeVote(0, 1, "Ann")}));
}

TEST_F(VotingFilesTest, ALeftoverTemporaryFileIsReplaced) {
  WriteTopics(NumberedTopics(2));
  WriteVotes({MakeVote(1, 1, "Ann")});
  // The leftovers hold whole records, five votes of 39 bytes and three topics, more than the
  // deletion will write. Anything not cut away would therefore show as extra records.
  WriteFileBytes("PLOVA.TMP", std::string(39 * 5, 'q'));
  WriteFileBytes("PLOVA1.TMP", std::string(1572 * 3, 'q'));
  VotingFiles files;
  voteedit::OpenVotingFiles(files);
  int32_t position = 0;
  voteedit::DeleteTopic(files, position);
  EXPECT_EQ(FileBytes("PLOVA2.DAT"), RecordBytes(std::vector{MakeVote(0, 1, "Ann")}));
  EXPECT_EQ(FileBytes("PLOVA1.DAT"), RecordBytes(Without(NumberedTopics(2), 0)));
}

TEST_F(VotingFilesTest, WriteTopicKeepsTheBytesBehindAShortenedText) {
  std::vector<TopicRecord> topics = {MakeTopic("A rather long topic text", "Someone", {"One"})};
  WriteTopics(topics);
  VotingFiles files;
  voteedit::OpenVotingFiles(files);
  voteedit::ReadTopic(files, 0);
  files.CurrentTopic.Topic.Assign("Short");
  voteedit::WriteTopic(files, 0);

  std::string bytes = FileBytes("PLOVA1.DAT");
  ASSERT_EQ(bytes.size(), 1572u);
  EXPECT_EQ(bytes[0], 5);
  // Byte 0 is the length and the text follows. Only 5 characters are overwritten, so the other 19
  // of the old 24 still stand behind "Short".
  EXPECT_EQ(bytes.substr(1, 24), "Short" + std::string("A rather long topic text").substr(5));
  // The topic text takes 1 + 70 bytes, so offset 71 is where the next field begins; nothing from
  // there on may change.
  EXPECT_EQ(bytes.substr(71), RecordBytes(topics).substr(71));
}

// Positions count from 0, so with one topic position 1 is the first one past the end. The read
// ends the program and does not return an empty record.
TEST_F(VotingFilesTest, ReadsPastTheEndEndTheProgramWithError100) {
  WriteTopics(NumberedTopics(1));
  VotingFiles files;
  voteedit::OpenVotingFiles(files);
  try {
    voteedit::ReadTopic(files, 1);
    FAIL() << "read past the end";
  } catch (const platform::ProgramEnd& end) {
    EXPECT_EQ(end.error_number, 100);
  }
}

// A directory under the file's name cannot be opened for writing. Opening does not report this and
// goes on to create the vote file; the first use of the topic file then ends with error 103, file
// not open.
TEST_F(VotingFilesTest, ATopicFileThatCannotBeOpenedFailsAtItsFirstUse) {
  fs::create_directory("PLOVA1.DAT");
  VotingFiles files;
  voteedit::OpenVotingFiles(files);
  EXPECT_TRUE(FileExists("PLOVA2.DAT"));
  try {
    voteedit::TopicCount(files);
    FAIL() << "the topic count worked";
  } catch (const platform::ProgramEnd& end) {
    EXPECT_EQ(end.error_number, 103);
  }
}

// The run-time error that ends the deletion of the first topic; 0 when it goes through.
int ErrorOfDeletion(VotingFiles& files) {
  // The changed position is not handed back: callers of this helper care only about the error.
  int32_t position = 0;
  try {
    voteedit::DeleteTopic(files, position);
  } catch (const platform::ProgramEnd& end) {
    return end.error_number;
  }
  return 0;
}

// A deletion that fails on the way, its first or its second new file or its journal not to be
// made, leaves both data files untouched.
class FailedDeletionTest : public VotingFilesTest,
                           public ::testing::WithParamInterface<const char*> {};

// Both new files and the journal have to be ready before a data file is touched, because a new
// topic file with old votes would count votes for the wrong topics.
TEST_P(FailedDeletionTest, LeavesBothDataFilesAsTheyWere) {
  std::vector<TopicRecord> topics = NumberedTopics(3);
  std::vector<VoteRecord> votes = {MakeVote(0, 1, "Ann"), MakeVote(1, 1, "Bob")};
  WriteTopics(topics);
  WriteVotes(votes);
  VotingFiles files;
  voteedit::OpenVotingFiles(files);
  // Made only after the files are opened, so that it is the deletion that runs into it. A
  // directory cannot be opened as a file to write, which gives error 5, access denied.
  fs::create_directory(GetParam());
  EXPECT_EQ(ErrorOfDeletion(files), 5);
  EXPECT_EQ(FileBytes("PLOVA1.DAT"), RecordBytes(topics));
  EXPECT_EQ(FileBytes("PLOVA2.DAT"), RecordBytes(votes));
  // What the deletion did make is gone again.
  for (const char* made : {"PLOVA1.TMP", "PLOVA.TMP", "PLOVA.JNL"}) {
    // The blocked name is left out because the test's own directory still stands there. Comparing
    // with a std::string compares the characters and not the pointers.
    if (made != std::string(GetParam())) {
      EXPECT_FALSE(FileExists(made)) << made;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EitherNewFile, FailedDeletionTest,
                         ::testing::Values("PLOVA1.TMP", "PLOVA.TMP", "PLOVA.JNL"));

// Data kept elsewhere, behind a relative and an absolute link: the files the links point to are
// replaced where they lie, with their new copies built beside them, and the links stay.
TEST_F(VotingFilesTest, ADeletionThroughLinksReplacesTheFilesTheyPointTo) {
  std::vector<TopicRecord> topics = NumberedTopics(3);
  fs::create_directories("store/topics");
  fs::create_directories("store/votes");
  WriteFileBytes("store/topics/t.dat", RecordBytes(topics));
  WriteFileBytes("store/votes/v.dat", RecordBytes(std::vector{MakeVote(2, 1, "Ann")}));
  // An unusual mode, so that a new file made with default permissions would be noticed.
  fs::permissions("store/votes/v.dat", fs::perms(0604));
  // Needs the file to exist already, since canonical resolves a real path.
  const fs::path absolute_votes = fs::canonical("store/votes/v.dat");
  fs::create_symlink("store/topics/t.dat", "PLOVA1.DAT");
  fs::create_symlink(absolute_votes, "PLOVA2.DAT");

  VotingFiles files;
  voteedit::OpenVotingFiles(files);
  int32_t position = 0;
  voteedit::DeleteTopic(files, position);

  // Compares the path stored in the link itself: the relative link must stay relative and the
  // absolute one absolute.
  EXPECT_EQ(fs::read_symlink("PLOVA1.DAT"), "store/topics/t.dat");
  EXPECT_EQ(fs::read_symlink("PLOVA2.DAT"), absolute_votes);
  EXPECT_EQ(FileBytes("store/topics/t.dat"), RecordBytes(Without(topics, 0)));
  EXPECT_EQ(FileBytes("store/votes/v.dat"), RecordBytes(std::vector{MakeVote(1, 1, "Ann")}));
  EXPECT_EQ(fs::status("store/votes/v.dat").permissions(), fs::perms(0604));
  // Nothing else may be left, neither beside the links nor beside the files they point to.
  EXPECT_EQ(EntriesOf("."), (std::vector<std::string>{"PLOVA1.DAT", "PLOVA2.DAT", "store"}));
  EXPECT_EQ(EntriesOf("store/topics"), std::vector<std::string>{"t.dat"});
  EXPECT_EQ(EntriesOf("store/votes"), std::vector<std::string>{"v.dat"});
  // The editor goes on with the new files, locked.
  EXPECT_EQ(voteedit::TopicCount(files), 2);
  platform::DosFile other;
  ASSERT_EQ(other.Open("store/votes/v.dat", platform::DosFile::Access::kReadWrite), 0);
  // 150 means that someone else holds the lock. The file at this path is a new one since the
  // deletion, so the lock on the old file would not cover it.
  EXPECT_EQ(other.TryLock(), 150);
}

// Files that a rename must not replace: a device (the rename would put a plain file in /dev), and
// a data file under the name of a temporary file (creating that would empty it).
TEST_F(VotingFilesTest, DataFilesThatCannotBeReplacedRefuseTheDeletionWithError5) {
  const struct {
    const char* what;
    const char* link;
    const char* target;
  } cases[] = {
      {"vote file a device", "PLOVA2.DAT", "/dev/null"},
      {"vote file named as the new vote file", "PLOVA2.DAT", "PLOVA.TMP"},
      {"topic file named as the new vote file", "PLOVA1.DAT", "PLOVA.TMP"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::ScratchDirectory directory;
    test_support::ScopedCurrentDirectory current(directory.Path());
    EditorConsole console;
    const std::string topics = RecordBytes(NumberedTopics(2));
    const std::string votes = RecordBytes(std::vector{MakeVote(1, 1, "Ann")});
    WriteFileBytes("PLOVA1.DAT", topics);
    WriteFileBytes("PLOVA2.DAT", votes);
    // Read before the name is freed for the link, so that the same bytes can be put where the link
    // will point.
    const std::string linked = FileBytes(c.link);
    fs::remove(c.link);
    if (std::string(c.target) != "/dev/null") WriteFileBytes(c.target, linked);
    fs::create_symlink(c.target, c.link);
    VotingFiles files;
    voteedit::OpenVotingFiles(files);
    EXPECT_EQ(ErrorOfDeletion(files), 5);
    EXPECT_TRUE(fs::is_symlink(c.link));
    EXPECT_EQ(FileBytes("PLOVA1.DAT"), topics);
    // The device gives back no bytes whatever was written to it, so its contents cannot be
    // compared.
    if (std::string(c.target) != "/dev/null") {
      EXPECT_EQ(FileBytes("PLOVA2.DAT"), votes);
    }
  }
}

// A sysop who runs the editor as the superuser leaves files the door's own account can open.
TEST_F(VotingFilesTest, ADeletionKeepsTheFilesOwnersAndGroups) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser may own files for another user";
  constexpr uid_t kDoorUser = 65534;
  constexpr gid_t kDoorGroup = 65534;
  WriteTopics(NumberedTopics(2));
  WriteVotes({MakeVote(1, 1, "Ann")});
  for (const char* name : {"PLOVA1.DAT", "PLOVA2.DAT"}) {
    ASSERT_EQ(::chown(name, kDoorUser, kDoorGroup), 0);
    fs::permissions(name, fs::perms(0660));
  }
  VotingFiles files;
  voteedit::OpenVotingFiles(files);
  int32_t position = 0;
  voteedit::DeleteTopic(files, position);
  for (const char* name : {"PLOVA1.DAT", "PLOVA2.DAT"}) {
    struct stat st;
    ASSERT_EQ(::stat(name, &st), 0);
    EXPECT_EQ(st.st_uid, kDoorUser) << name;
    EXPECT_EQ(st.st_gid, kDoorGroup) << name;
    EXPECT_EQ(st.st_mode & 07777, 0660u) << name;
  }
}

// Another program holding either data file: the closing message, exit code 0.
class HeldFilesTest : public VotingFilesTest, public ::testing::WithParamInterface<const char*> {};

// Either file being held is enough to stop the editor. It ends in an orderly way, with exit code 0
// and no run-time error, so only the message tells the two endings apart.
TEST_P(HeldFilesTest, EndsWithThePleaseQuitMessage) {
  WriteTopics(NumberedTopics(1));
  WriteVotes({});
  // Lives until the end of the test, so its lock is still held when the editor tries to open the
  // files.
  platform::DosFile holder;
  ASSERT_EQ(holder.Open(GetParam(), platform::DosFile::Access::kReadWrite), 0);
  ASSERT_EQ(holder.TryLock(), 0);

  VotingFiles files;
  try {
    voteedit::OpenVotingFiles(files);
    FAIL() << "the editor went on";
  } catch (const platform::ProgramEnd& end) {
    EXPECT_EQ(end.exit_code, 0);
    EXPECT_EQ(end.error_number, 0);
  }
  EXPECT_EQ(console_.RowText(2),
            "\x91Morthale Voting Booth Editor v1.22\x91 - keeping the polls in order");
  EXPECT_EQ(console_.RowText(3),
            "Please quit all open plova sessions and re-run!  Cannot access the data files.");
  EXPECT_EQ(console_.At(1, 3).attribute & 0x0F, 15);
}

INSTANTIATE_TEST_SUITE_P(EitherFile, HeldFilesTest, ::testing::Values("PLOVA1.DAT", "PLOVA2.DAT"));

TEST_F(VotingFilesTest, TheLocksHoldThroughADeletionAndTheModesAreKept) {
  WriteTopics(NumberedTopics(3));
  WriteVotes({MakeVote(2, 1, "Ann")});
  // The two modes differ, so giving one file the mode of the other would fail as well.
  fs::permissions("PLOVA1.DAT", fs::perms(0640));
  fs::permissions("PLOVA2.DAT", fs::perms(0604));
  VotingFiles files;
  voteedit::OpenVotingFiles(files);
  int32_t position = 1;
  voteedit::DeleteTopic(files, position);

  EXPECT_EQ(fs::status("PLOVA1.DAT").permissions(), fs::perms(0640));
  EXPECT_EQ(fs::status("PLOVA2.DAT").permissions(), fs::perms(0604));
  for (const char* name : {"PLOVA1.DAT", "PLOVA2.DAT"}) {
    // A second handle in the same process must be refused too. Locks that belong to a whole
    // process would not show this, so the locking has to work for each open file.
    platform::DosFile other;
    ASSERT_EQ(other.Open(name, platform::DosFile::Access::kReadWrite), 0);
    EXPECT_EQ(other.TryLock(), 150) << name;
  }
  // Closing has to give up the locks, or the door could not open its data until the editor's
  // process ended.
  voteedit::CloseVotingFiles(files);
  platform::DosFile other;
  ASSERT_EQ(other.Open("PLOVA1.DAT", platform::DosFile::Access::kReadWrite), 0);
  EXPECT_EQ(other.TryLock(), 0);
}

}  // namespace
}  // namespace voteedit_test
