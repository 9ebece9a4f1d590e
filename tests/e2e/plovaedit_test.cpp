// plovaedit run as the sysop runs it: on a terminal, in a directory with the voting files, keys
// typed in; the data files and the report compared byte for byte afterwards.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/dos_file.h"
#include "tests/e2e/alternate_screen.h"
#include "tests/e2e/door_terminal.h"
#include "tests/e2e/pty_session.h"
#include "tests/e2e/run_program.h"
#include "tests/support/scratch_directory.h"
#include "voteedit/voting_records.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using voteedit::TopicRecord;
using voteedit::VoteRecord;

constexpr auto kTimeout = 10s;

// The closing banner as the terminal shows it, once the editor has given the shell its screen back.
const std::string kClosingBanner =
    "\u00e6Morthale Voting Booth Editor v1.22\u00e6 - keeping the polls in order\r\n";

// Builds one record of the topics file. The fill has to come before the Assign calls, as it would
// overwrite their texts; it also covers the unused choice slots, so an edit that touches those
// shows up in the byte comparison.
TopicRecord Topic(std::string_view text, std::string_view by,
                  const std::vector<std::string_view>& choices, const std::vector<int16_t>& counts,
                  char filler) {
  TopicRecord topic{};
  // Stray bytes behind the texts, as the door leaves them; the editor must keep them.
  topic.Topic.chars.fill(filler);
  topic.AddedBy.chars.fill(filler);
  for (auto& choice : topic.Choices) choice.chars.fill(filler);
  topic.Topic.Assign(text);
  topic.AddedBy.Assign(by);
  for (size_t k = 0; k < choices.size(); ++k) topic.Choices[k].Assign(choices[k]);
  int16_t total = 0;
  // Stores each count and adds it up in one go, so the total agrees with the counts: {2, 1, 0}
  // gives TotalVotes 3.
  for (size_t k = 0; k < counts.size(); ++k) total += topic.VoteCounts[k] = counts[k];
  topic.TotalVotes = total;
  topic.NumberOfChoices = static_cast<int16_t>(choices.size());
  return topic;
}

// The topic is counted from 0 and the choice from 1: Vote(0, 2, "Flo") is a vote for Mushroom, the
// second choice of the first topic.
VoteRecord Vote(uint8_t topic, uint8_t choice, std::string_view voter) {
  VoteRecord vote{};
  vote.Topic = topic;
  vote.Choice = choice;
  vote.Voter.Assign(voter);
  return vote;
}

// Takes the records as they lie in memory, back to back, which is also how the tests expect them
// in the data files. Record has to be a plain type without pointers.
template <typename Record>
std::string Bytes(const std::vector<Record>& records) {
  return std::string(reinterpret_cast<const char*>(records.data()),
                     records.size() * sizeof(Record));
}

class PlovaeditTest : public ::testing::Test {
 protected:
  // The data files a test needs have to be written before this call, since the program may look at
  // them as soon as it runs. A failed assertion leaves only this helper; the test body goes on to
  // its own first wait.
  void Start() {
    e2e::PtySession::Options options;
    options.program = e2e::SuiteProgram("plovaedit");
    options.working_directory = directory_.Path();
    ASSERT_TRUE(session_.Start(options)) << session_.Error();
  }

  // Members are destroyed in reverse order, so the session ends a program still running before the
  // directory object goes.
  test_support::ScratchDirectory directory_;
  e2e::PtySession session_;
};

TEST_F(PlovaeditTest, AnEditingSessionChangesTheFilesAsTyped) {
  std::vector<TopicRecord> topics = {
      Topic("Best pizza topping?", "Ann", {"Cheese", "Mushroom", "Olives"}, {2, 1, 0}, 'p'),
      Topic("Favourite season", "Bob", {"Spring", "Summer"}, {1, 1}, 's'),
      Topic("Cats or dogs", "Cy", {"Cats", "Dogs"}, {1, 0}, 'c'),
  };
  std::vector<VoteRecord> votes = {Vote(0, 1, "Di"),  Vote(1, 2, "Ed"),  Vote(0, 2, "Flo"),
                                   Vote(2, 1, "Gus"), Vote(0, 1, "Hal"), Vote(1, 1, "Ivy")};
  directory_.Write("PLOVA1.DAT", Bytes(topics));
  directory_.Write("PLOVA2.DAT", Bytes(votes));
  Start();
  ASSERT_TRUE(session_.WaitForText("<[]123DXQ>", kTimeout));

  // A new topic text; the next topic's author and second choice; then the report.
  session_.Write("1Best pizza topping ever?\r]2Zed\r3 2\rAutumn\r\rx");
  ASSERT_TRUE(session_.WaitForText("Complete.", kTimeout)) << session_.Output();
  // The key prompt drops keys typed ahead of it: the next ones wait until it has answered.
  size_t before_key = session_.Output().size();
  session_.Write(" ");
  ASSERT_TRUE(session_.WaitForOutput(before_key, kTimeout));
  // Back to the first topic; F10 is no command; the first topic deleted; quit.
  session_.Write("[\x1b[21~Dq");
  std::optional<int> exit_code = session_.WaitForExit(kTimeout);
  ASSERT_TRUE(exit_code.has_value());
  EXPECT_EQ(*exit_code, 0);
  EXPECT_TRUE(e2e::UsedTheAlternateScreen(session_.Output()));

  EXPECT_EQ(directory_.Read("PLOVA.TXT"),
            "Morthale Voting Booth v1.22 Statistics\r\n\r\n"
            "Topic 1 - Best pizza topping ever?\r\nTopic added by Ann.\r\n\r\n"
            "1. Cheese\r\nvotes(2/66%)\r\nUsers who voted on this choice: Di Hal \r\n"
            "2. Mushroom\r\nvotes(1/33%)\r\nUsers who voted on this choice: Flo \r\n"
            "3. Olives\r\nvotes(0/0%)\r\nUsers who voted on this choice: \r\n\r\n"
            "Topic 2 - Favourite season\r\nTopic added by Zed.\r\n\r\n"
            "1. Spring\r\nvotes(1/50%)\r\nUsers who voted on this choice: Ivy \r\n"
            "2. Autumn\r\nvotes(1/50%)\r\nUsers who voted on this choice: Ed \r\n\r\n"
            "Topic 3 - Cats or dogs\r\nTopic added by Cy.\r\n\r\n"
            "1. Cats\r\nvotes(1/100%)\r\nUsers who voted on this choice: Gus \r\n"
            "2. Dogs\r\nvotes(0/0%)\r\nUsers who voted on this choice: \r\n\r\n");

  topics[1].AddedBy.Assign("Zed");
  topics[1].Choices[1].Assign("Autumn");
  EXPECT_EQ(directory_.Read("PLOVA1.DAT"), Bytes(std::vector{topics[1], topics[2]}));
  EXPECT_EQ(directory_.Read("PLOVA2.DAT"),
            Bytes(std::vector{Vote(0, 2, "Ed"), Vote(1, 1, "Gus"), Vote(0, 1, "Ivy")}));
  EXPECT_FALSE(directory_.Exists("PLOVA.TMP"));
}

// Typed on a UTF-8 terminal, the PC letters are stored as their PC bytes, as the voting door
// shows them.
TEST_F(PlovaeditTest, PcLettersTypedOnAUtf8TerminalAreStoredAsTheirPcBytes) {
  std::vector<TopicRecord> topics = {Topic("Old text", "Ann", {"Yes", "No"}, {0, 0}, 'o')};
  directory_.Write("PLOVA1.DAT", Bytes(topics));
  directory_.Write("PLOVA2.DAT", "");
  Start();
  ASSERT_TRUE(session_.WaitForText("<[]123DXQ>", kTimeout));
  session_.Write("1Caf\xC3\xA9 or th\xC3\xA9? \xE2\x82\xAC\rq");
  ASSERT_EQ(session_.WaitForExit(kTimeout), std::optional<int>(0)) << session_.Output();
  topics[0].Topic.Assign("Caf\x82 or th\x82? ");  // the euro sign has no PC byte
  EXPECT_EQ(directory_.Read("PLOVA1.DAT"), Bytes(topics));
}

TEST_F(PlovaeditTest, TheNextTopicIsDrawnAsWhatChangedOnly) {
  std::vector<TopicRecord> topics = {
      Topic("Best pizza topping?", "Ann", {"Cheese", "Mushroom", "Olives"}, {2, 1, 0}, 'p'),
      Topic("Favourite season", "Bob", {"Spring", "Summer"}, {1, 1}, 's'),
  };
  directory_.Write("PLOVA1.DAT", Bytes(topics));
  directory_.Write("PLOVA2.DAT", "");
  Start();
  // The position behind the prompt doubles as the size in bytes of the first full drawing, the
  // yardstick for the check at the end.
  std::optional<size_t> first_frame = session_.WaitForText("<[]123DXQ>", kTimeout);
  ASSERT_TRUE(first_frame);
  ASSERT_TRUE(session_.WaitForQuiet(100ms, kTimeout));
  // The first command's clear blanks the screen in the colour the topic screen left behind, not
  // in the start colour; from then on the blanks stay as they are.
  size_t before = session_.Output().size();
  session_.Write("]");
  // This wait has to come first: silence before the program has answered would satisfy
  // WaitForQuiet by itself.
  ASSERT_TRUE(session_.WaitForOutput(before, kTimeout));
  ASSERT_TRUE(session_.WaitForQuiet(100ms, kTimeout));
  before = session_.Output().size();
  session_.Write("[");
  ASSERT_TRUE(session_.WaitForOutput(before, kTimeout));
  ASSERT_TRUE(session_.WaitForQuiet(100ms, kTimeout));
  // Five rows changed (the position, the topic, its author, choices and votes) of seventeen.
  EXPECT_LT(session_.Output().size() - before, *first_frame / 3)
      << session_.Output().substr(before);
  session_.Write("q");
  EXPECT_EQ(session_.WaitForExit(kTimeout), std::optional<int>(0));
}

// The message that ends the editor stays on the shell's screen; the editor ends before it draws a
// picture.
TEST_F(PlovaeditTest, AnEmptyDirectoryGetsEmptyFilesAndExitCode1) {
  Start();
  std::optional<int> exit_code = session_.WaitForExit(kTimeout);
  ASSERT_TRUE(exit_code.has_value());
  EXPECT_EQ(*exit_code, 1);
  EXPECT_TRUE(e2e::WroteOnlyOnTheShellsScreen(session_.Output(),
                                              kClosingBanner + "There are no topics to edit!\r\n"));
  EXPECT_EQ(fs::file_size(directory_.File("PLOVA1.DAT")), 0u);
  EXPECT_EQ(fs::file_size(directory_.File("PLOVA2.DAT")), 0u);
}

TEST_F(PlovaeditTest, DeletingTheLastTopicLeavesItsMessageOnTheShellsScreen) {
  directory_.Write("PLOVA1.DAT", Bytes(std::vector{Topic("T", "A", {"C"}, {0}, 0)}));
  directory_.Write("PLOVA2.DAT", "");
  Start();
  ASSERT_TRUE(session_.WaitForText("<[]123DXQ>", kTimeout));
  session_.Write("d");
  EXPECT_EQ(session_.WaitForExit(kTimeout), std::optional<int>(1));
  EXPECT_TRUE(e2e::UsedTheAlternateScreen(session_.Output(),
                                          kClosingBanner + "There are no topics to edit!\r\n"));
}

TEST_F(PlovaeditTest, FilesHeldByAnotherProgramEndWithExitCode0) {
  directory_.Write("PLOVA1.DAT", Bytes(std::vector{Topic("T", "A", {"C"}, {0}, 0)}));
  directory_.Write("PLOVA2.DAT", "");
  platform::DosFile holder;
  ASSERT_EQ(holder.Open(directory_.File("PLOVA2.DAT"), platform::DosFile::Access::kReadWrite), 0);
  ASSERT_EQ(holder.TryLock(), 0);
  Start();
  std::optional<int> exit_code = session_.WaitForExit(kTimeout);
  ASSERT_TRUE(exit_code.has_value());
  EXPECT_EQ(*exit_code, 0);
  EXPECT_TRUE(e2e::WroteOnlyOnTheShellsScreen(
      session_.Output(), kClosingBanner +
                             "Please quit all open plova sessions and re-run!  Cannot access the "
                             "data files.\r\n"));
}

// The temporary files of a deletion and an export cut short: the start erases them while both
// data files are whole, and names those it keeps before the first topic screen.
TEST_F(PlovaeditTest, LeftoversAreErasedOrNamedBeforeTheTopicScreen) {
  directory_.Write("PLOVA1.DAT", Bytes(std::vector{Topic("T", "A", {"C"}, {0}, 0)}));
  directory_.Write("PLOVA2.DAT", "half a vote");
  for (const char* name : {"PLOVA1.TMP", "PLOVA.TMP", "PLOVATXT.TMP"}) directory_.Write(name, "");
  const std::vector<std::string> all = {"PLOVA.TMP", "PLOVA1.DAT", "PLOVA1.TMP", "PLOVA2.DAT",
                                        "PLOVATXT.TMP"};
  for (const bool whole : {false, true}) {
    SCOPED_TRACE(whole ? "whole data files" : "a vote file that is not whole");
    if (whole) directory_.Write("PLOVA2.DAT", "");
    e2e::DoorTerminal editor;
    ASSERT_TRUE(editor.Start(e2e::SuiteProgram("plovaedit"), directory_.Path())) << editor.Error();
    if (!whole) {
      ASSERT_TRUE(editor.WaitForScreen("press any key", kTimeout)) << editor.Screen();
      EXPECT_NE(editor.Screen().find("PLOVATXT.TMP: PLOVA2.DAT is not a whole number of records"),
                std::string::npos)
          << editor.Screen();
      editor.Type(" ");
    }
    ASSERT_TRUE(editor.WaitForScreen("<[]123DXQ>", kTimeout)) << editor.Screen();
    editor.Type("q");
    EXPECT_EQ(editor.WaitForExit(kTimeout), std::optional<int>(0));
    const std::vector<std::string> data_files = {"PLOVA1.DAT", "PLOVA2.DAT"};
    EXPECT_EQ(directory_.Entries(), whole ? data_files : all);
  }
}

TEST_F(PlovaeditTest, CtrlCEndsWithExitCode255AndLeavesTheFiles) {
  std::string topics = Bytes(std::vector{Topic("T", "A", {"C"}, {0}, 0)});
  directory_.Write("PLOVA1.DAT", topics);
  directory_.Write("PLOVA2.DAT", "");
  Start();
  ASSERT_TRUE(session_.WaitForText("<[]123DXQ>", kTimeout));
  session_.Write("\x03");
  std::optional<int> exit_code = session_.WaitForExit(kTimeout);
  ASSERT_TRUE(exit_code.has_value());
  // A death by signal would be reported as 128 plus its number, 130 for SIGINT, so 255 shows that
  // the program ended itself with that code.
  EXPECT_EQ(*exit_code, 255);
  EXPECT_EQ(directory_.Read("PLOVA1.DAT"), topics);
}

}  // namespace
