/*
 * Checks the statistics report that the voting editor writes to PLOVA.TXT. A test puts topic and
 * vote records into a scratch directory, opens them, runs the export and compares the bytes of the
 * report or looks for parts of them. Further tests cover what becomes of a report already there:
 * replaced, reached through a link, kept after a failure, or owned by another user. Random, partly
 * damaged data is compared with a slow reference report built from the same open files. The data
 * files must be written before they are opened.
 */
#include "voteedit/statistics_export.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/voting_data.h"
#include "platform/files/program_exit.h"
#include "shared/number_text.h"
#include "tests/voteedit/editor_console.h"
#include "tests/voteedit/voting_fixture.h"

namespace voteedit_test {
namespace {

namespace fs = std::filesystem;
using voteedit::VotingFiles;

class StatisticsExportTest : public ::testing::Test {
 protected:
  // Opens the files in the scratch directory and writes the report; returns its bytes.
  std::string Export() {
    VotingFiles files;
    voteedit::OpenVotingFiles(files);
    voteedit::WriteStatistics(files);
    // The report is read while the voting files are still open, so WriteStatistics must have
    // finished PLOVA.TXT by the time it returns.
    return FileBytes("PLOVA.TXT");
  }

  // Members are built in this order: current_ needs the path of directory_, so directory_ has to
  // come first.
  test_support::ScratchDirectory directory_;
  test_support::ScopedCurrentDirectory current_{directory_.Path()};
  EditorConsole console_;
};

// The shares are 2 * 100 / 3 = 66 and 1 * 100 / 3 = 33, cut and not rounded, so they need not add
// up to 100. Voters appear in the order of the vote file, each followed by a blank, the last one
// too. A vote counts topics from 0 and choices from 1, while the report counts both from 1.
TEST_F(StatisticsExportTest, TwoOfThreeVotesAre66Percent) {
  WriteTopics({MakeTopic("Best |14colour|01?", "Ann Smith", {"Blue", "Red"}, {2, 1}, 3)});
  WriteVotes({MakeVote(0, 1, "Bob"), MakeVote(0, 2, "Cy"), MakeVote(0, 1, "Di")});
  EXPECT_EQ(Export(),
            "Morthale Voting Booth v1.22 Statistics\r\n"
            "\r\n"
            "Topic 1 - Best |14colour|01?\r\n"
            "Topic added by Ann Smith.\r\n"
            "\r\n"
            "1. Blue\r\n"
            "votes(2/66%)\r\n"
            "Users who voted on this choice: Bob Di \r\n"
            "2. Red\r\n"
            "votes(1/33%)\r\n"
            "Users who voted on this choice: Cy \r\n"
            "\r\n");
}

// A negative number of choices is treated like none: the topic still gets its heading and its
// closing empty line.
TEST_F(StatisticsExportTest, TopicsWithoutChoicesAndChoicesWithoutVoters) {
  TopicRecord no_choices = MakeTopic("Empty", "Bo", {});
  TopicRecord damaged = MakeTopic("Damaged", "Cy", {});
  damaged.NumberOfChoices = -3;
  WriteTopics({no_choices, damaged, MakeTopic("Quiet", "Di", {"Only"}, {0}, 0)});
  // Votes for a choice or topic that does not exist show nowhere.
  WriteVotes(
      {MakeVote(0, 1, "Ed"), MakeVote(2, 2, "Flo"), MakeVote(3, 1, "Gus"), MakeVote(2, 0, "Hal")});
  // Ed votes in a topic without choices, Flo for choice 2 where there is one, Gus in a topic past
  // the last, and Hal for choice 0, which is below the first number.
  EXPECT_EQ(Export(),
            "Morthale Voting Booth v1.22 Statistics\r\n"
            "\r\n"
            "Topic 1 - Empty\r\nTopic added by Bo.\r\n\r\n\r\n"
            "Topic 2 - Damaged\r\nTopic added by Cy.\r\n\r\n\r\n"
            "Topic 3 - Quiet\r\nTopic added by Di.\r\n\r\n"
            "1. Only\r\nvotes(0/0%)\r\nUsers who voted on this choice: \r\n"
            "\r\n");
}

struct PercentageCase {
  int16_t votes;
  int16_t total;
  const char* line;
};

// The product needs more than 16 bits: 32767 * 100 = 3276700. Cutting toward zero makes -100 / 3
// into -33, where rounding down would give -34. A total of 0 cannot be divided by, so the line is
// a fixed 0/0% even though the record counts 5 votes.
TEST_F(StatisticsExportTest, PercentagesAreCutTowardZero) {
  const PercentageCase cases[] = {
      {2, 3, "votes(2/66%)"},
      {1, 3, "votes(1/33%)"},
      {400, 500, "votes(400/80%)"},
      {1000, 1000, "votes(1000/100%)"},
      {5, 0, "votes(0/0%)"},
      {-1, 3, "votes(-1/-33%)"},
      {32767, 1, "votes(32767/3276700%)"},
      {-32768, -1, "votes(-32768/3276800%)"},
  };
  // One topic for each case lets a single export cover the whole table. The vote file stays empty,
  // because the numbers come from the counts stored in the topic record and not from counting
  // votes.
  std::vector<TopicRecord> topics;
  for (const PercentageCase& c : cases) {
    topics.push_back(MakeTopic("T", "A", {"C"}, {c.votes}, c.total));
  }
  WriteTopics(topics);
  WriteVotes({});
  std::string report = Export();
  // The topics look alike, so the search goes on from the last hit: the n-th hit belongs to the
  // n-th case.
  size_t at = 0;
  for (const PercentageCase& c : cases) {
    at = report.find("1. C\r\n", at);
    // Fatal, because adding 6 to npos would wrap round and the next search would start at a wrong
    // place.
    ASSERT_NE(at, std::string::npos);
    // "1. C" and its line end are 6 characters, which leads to the start of the votes line.
    at += 6;
    EXPECT_EQ(report.substr(at, report.find("\r\n", at) - at), c.line);
  }
}

// The record claims 25 choices but has 20 slots. Slot 20 must still be listed with its voter, and
// the vote for choice 21 must be dropped. The second line end behind Bob closes the topic, which
// shows that no slot follows.
TEST_F(StatisticsExportTest, ANumberOfChoicesAbove20ListsTheTwentySlots) {
  std::vector<std::string_view> choices(20, "Slot");
  TopicRecord topic = MakeTopic("Many", "Ann", choices);
  topic.NumberOfChoices = 25;
  WriteTopics({topic});
  WriteVotes({MakeVote(0, 20, "Bob"), MakeVote(0, 21, "Cy")});
  std::string report = Export();
  EXPECT_NE(report.find("20. Slot\r\nvotes(0/0%)\r\nUsers who voted on this choice: Bob \r\n\r\n"),
            std::string::npos);
  EXPECT_EQ(report.find("21. "), std::string::npos);
  EXPECT_EQ(report.find("Cy"), std::string::npos);
}

TEST_F(StatisticsExportTest, ASecondExportReplacesTheFirstReport) {
  WriteTopics({MakeTopic("T", "A", {"C"})});
  WriteVotes({});
  // Much longer than the new report and made of a letter the report does not contain, so any rest
  // of the old file would show.
  WriteFileBytes("PLOVA.TXT", std::string(100000, 'x'));
  std::string first = Export();
  EXPECT_EQ(first.find('x'), std::string::npos);
  EXPECT_EQ(Export(), first);
}

// A report kept elsewhere behind a link: the file the link points to gets the report (made when it
// is not there yet), the link stays, and no temporary file is left on either side.
TEST_F(StatisticsExportTest, AReportBehindALinkIsWrittenWhereTheLinkPoints) {
  WriteTopics({MakeTopic("T", "A", {"C"})});
  WriteVotes({});
  fs::create_directory("reports");
  // The first round has a link that points to nothing, the second one a link to an older report.
  for (const bool there_before : {false, true}) {
    SCOPED_TRACE(there_before);
    // Removing a link leaves its target alone, so the target is removed by itself. In the first
    // round neither exists, which fs::remove accepts.
    fs::remove("PLOVA.TXT");
    fs::remove("reports/plova.txt");
    if (there_before) WriteFileBytes("reports/plova.txt", "last week's report");
    fs::create_symlink("reports/plova.txt", "PLOVA.TXT");
    std::string report = Export();
    // While the link stands, both names read the same file, so comparing them cannot tell old from
    // new. The heading, 38 characters long, shows that the new report arrived.
    EXPECT_EQ(report.substr(0, 38), "Morthale Voting Booth v1.22 Statistics");
    EXPECT_TRUE(fs::is_symlink("PLOVA.TXT"));
    EXPECT_EQ(FileBytes("reports/plova.txt"), report);
    EXPECT_EQ(EntriesOf("reports"), std::vector<std::string>{"plova.txt"});
    EXPECT_EQ(EntriesOf("."),
              (std::vector<std::string>{"PLOVA.TXT", "PLOVA1.DAT", "PLOVA2.DAT", "reports"}));
  }
}

// A report that cannot be finished (here its temporary file cannot be made) ends the program with
// the run-time error and leaves the previous report as it was, or no report where there was none.
TEST_F(StatisticsExportTest, AFailedExportKeepsThePreviousReport) {
  WriteTopics({MakeTopic("T", "A", {"C"})});
  WriteVotes({});
  // A directory under the temporary file's name makes creating that file fail. It stays for both
  // rounds.
  fs::create_directory("PLOVATXT.TMP");
  for (const bool there_before : {false, true}) {
    SCOPED_TRACE(there_before);
    if (there_before) WriteFileBytes("PLOVA.TXT", "last week's report");
    VotingFiles files;
    voteedit::OpenVotingFiles(files);
    try {
      voteedit::WriteStatistics(files);
      FAIL() << "the report was written";
    } catch (const platform::ProgramEnd& end) {
      EXPECT_EQ(end.error_number, 5);
    }
    EXPECT_EQ(FileExists("PLOVA.TXT"), there_before);
    if (there_before) {
      EXPECT_EQ(FileBytes("PLOVA.TXT"), "last week's report");
    }
  }
}

// A report built as a new file would belong to the user running the export, so owner, group and
// mode have to be carried over from the old one.
TEST_F(StatisticsExportTest, TheReportKeepsItsOwnerGroupAndMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser may own files for another user";
  WriteTopics({MakeTopic("T", "A", {"C"})});
  WriteVotes({});
  WriteFileBytes("PLOVA.TXT", "old");
  ASSERT_EQ(::chown("PLOVA.TXT", 65534, 65534), 0);
  fs::permissions("PLOVA.TXT", fs::perms(0640));
  Export();
  struct stat st;
  ASSERT_EQ(::stat("PLOVA.TXT", &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  // The mask drops the file type bits from st_mode and keeps the permission, set-id and sticky
  // bits.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// The report as the plain algorithm makes it: for every choice of every topic, every vote record
// read in turn and the matching ones taken.
std::string ReferenceReport(VotingFiles& files) {
  // ReadVote puts each record into files.CurrentVote, so the votes are copied out before the next
  // one is read.
  std::vector<VoteRecord> votes;
  for (int32_t v = 0; v < voteedit::VoteCount(files); ++v) {
    voteedit::ReadVote(files, v);
    votes.push_back(files.CurrentVote);
  }
  std::string report = "Morthale Voting Booth v1.22 Statistics\r\n\r\n";
  for (int32_t t = 0; t < voteedit::TopicCount(files); ++t) {
    voteedit::ReadTopic(files, t);
    const TopicRecord& topic = files.CurrentTopic;
    report += "Topic " + std::to_string(t + 1) + " - " + topic.Topic.Text() + "\r\n";
    report += "Topic added by " + topic.AddedBy.Text() + ".\r\n\r\n";
    // Both limits matter: a negative or zero number lists nothing, and one above 20 must not lead
    // past the last slot of the record.
    for (int k = 1; k <= topic.NumberOfChoices && k <= 20; ++k) {
      report += std::to_string(k) + ". " + topic.Choices[k - 1].Text() + "\r\n";
      int16_t count = topic.VoteCounts[k - 1];
      // The product is computed as int, and C++ division cuts toward zero, which gives the
      // percentages the export is expected to print.
      report += topic.TotalVotes == 0 ? std::string("votes(0/0%)")
                                      : "votes(" + std::to_string(count) + "/" +
                                            std::to_string(count * 100 / topic.TotalVotes) + "%)";
      report += "\r\nUsers who voted on this choice: ";
      for (const VoteRecord& vote : votes) {
        if (vote.Topic == t && vote.Choice == k) report += vote.Voter.Text() + " ";
      }
      report += "\r\n";
    }
    report += "\r\n";
  }
  return report;
}

TEST_F(StatisticsExportTest, OnePassReportEqualsThePlainAlgorithmOnRandomData) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    voting_data::VotingData data = voting_data::RandomVotingData(260, 20, 5000, seed);
    // Damage a few records the way old files may be damaged.
    data.Topics[3].NumberOfChoices = 0;
    data.Topics[4].NumberOfChoices = -7;
    data.Topics[5].NumberOfChoices = 31;
    data.Topics[6].NumberOfChoices = 7;
    data.Topics[7].TotalVotes = 0;
    data.Topics[8].Topic.length = 200;
    data.Votes[10].Choice = 0;
    data.Votes[11].Choice = 21;
    data.Votes[12].Choice = 255;
    data.Votes[13].Voter.length = 250;
    for (size_t v = 0; v < data.Votes.size(); v += 97) data.Votes[v].Topic = 255;
    voting_data::WriteVotingData(data, ".");

    VotingFiles files;
    voteedit::OpenVotingFiles(files);
    voteedit::WriteStatistics(files);
    // The reference overwrites CurrentTopic and CurrentVote, which does no harm here because the
    // export is already complete.
    EXPECT_EQ(FileBytes("PLOVA.TXT"), ReferenceReport(files)) << "seed " << seed;
  }
}

TEST_F(StatisticsExportTest, TheScreenShowsProgressAndWaitsForAKey) {
  WriteTopics({MakeTopic("T", "A", {"C"})});
  WriteVotes({});
  // The length is given because a string made from a plain literal would end at the leading zero
  // byte.
  console_.TypeKeys(std::string("\0\x44", 2));  // F10: one key with its scan code
  VotingFiles files;
  voteedit::OpenVotingFiles(files);
  // Row 17 is where the topic screen has its option prompt; the messages are expected two and
  // three rows below it.
  platform::TheScreen().MoveCursor(1, 17);
  voteedit::ExportStatistics(files);
  EXPECT_EQ(console_.RowText(19), "Statistics being exported to \"PLOVA.TXT\"...Complete.");
  EXPECT_EQ(console_.RowText(20), "[ press any key ]");
  // The second byte of the key must be gone too. Left behind, 44h would be read as "D", the
  // command that deletes a topic.
  EXPECT_FALSE(platform::TheKeyboard().KeyByteWaiting());
  EXPECT_TRUE(FileExists("PLOVA.TXT"));
}

}  // namespace
}  // namespace voteedit_test
