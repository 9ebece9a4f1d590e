/*
 * Drives the topic editor with typed keys and checks its exit code, its screen and the data files
 * it leaves. RunEditor queues the keys, opens the files and runs the editor until the program
 * ends, which arrives here as a ProgramEnd exception. Tables of keys cover the commands, the
 * editing of topic and author texts, and the choice editor. Records are compared byte for byte, so
 * a change outside the edited text is found as well. Key strings without a final q end with code
 * 255, which lets a test look at the screen in the middle of an input.
 */
#include "voteedit/topic_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files/program_exit.h"
#include "tests/voteedit/editor_console.h"
#include "tests/voteedit/voting_fixture.h"

namespace voteedit_test {
namespace {

using voteedit::VotingFiles;

class TopicEditorTest : public ::testing::Test {
 protected:
  // Runs the editor on the files in the scratch directory with `keys` typed; the exit code.
  // Once the keys are used up the next key wait ends the program with 255.
  int RunEditor(std::string_view keys) {
    // Queued before the editor starts, behind any keys a test has typed itself.
    console_.TypeKeys(keys);
    VotingFiles files;
    try {
      // Opening stands inside the try because it can end the program as well, for instance when
      // the data files are locked.
      voteedit::OpenVotingFiles(files);
      voteedit::RunTopicEditor(files);
    } catch (const platform::ProgramEnd& end) {
      // A run-time error fails the test here, even if its exit code happens to be the expected
      // one.
      EXPECT_EQ(end.error_number, 0);
      return end.exit_code;
    }
    // No test expects -1, so an editor that returns instead of ending the program is noticed.
    return -1;
  }

  static std::vector<TopicRecord> ThreeTopics() {
    std::vector<TopicRecord> topics = {
        MakeTopic("First topic", "Ann", {"One", "Two"}, {2, 1}, 3),
        MakeTopic("Second topic", "Bob", {"Yes"}, {4}, 4),
        MakeTopic("Third topic", "Cy", {"Up", "Down", "Sideways"}, {0, 0, 0}, 0),
    };
    // The marks behind the texts make an edit visible that writes more than the length byte and
    // the new characters.
    for (TopicRecord& topic : topics) FillBehindTexts(topic, '#');
    return topics;
  }

  test_support::ScratchDirectory directory_;
  test_support::ScopedCurrentDirectory current_{directory_.Path()};
  EditorConsole console_;
};

TEST_F(TopicEditorTest, DrawsTheTopicScreenAndQuits) {
  WriteTopics(ThreeTopics());
  WriteVotes({});
  EXPECT_EQ(RunEditor("]q"), 0);
  // A \x escape takes in all hex digits that follow it. "\x91M" works because M is not one; a
  // title starting with A to F would need the literal split.
  const std::vector<std::string> rows = {
      "-=-=-=-=\x91Morthale Voting Booth v1.22\x91=-=-=-=-",
      "    -/\\/=      sysop's edition      =\\/\\-",
      "",
      "              Topic (2 of 3)",
      std::string(45, '~'),
      "<1> Topic: Second topic",
      "<2> Topic by: Bob",
      "<3> Edit Choices (1)",
      "    Total Votes: 4",
      "<[> Previous record",
      "<]> Next record",
      "<D> Delete current record",
      "<X> Extract stats to file",
      "<Q> Quit",
      std::string(45, '~'),
      "",
      "Option <[]123DXQ> :",
      "",
      "\x91Morthale Voting Booth Editor v1.22\x91 - keeping the polls in order",
  };
  for (size_t row = 0; row < rows.size(); ++row) {
    // Screen rows count from 1 and the table from 0.
    EXPECT_EQ(console_.RowText(int(row + 1)), rows[row]) << "row " << row + 1;
  }
  // At takes the column first, then the row. "<1> Topic: " fills 11 columns, so the topic text
  // starts in column 12; likewise the number in "<3> Edit Choices (1)" stands in column 19.
  EXPECT_EQ(console_.At(1, 6).attribute, 0x08);   // "<"
  EXPECT_EQ(console_.At(2, 6).attribute, 0x09);   // "1"
  EXPECT_EQ(console_.At(12, 6).attribute, 0x01);  // the topic text
  EXPECT_EQ(console_.At(19, 8).attribute, 0x09);  // the number of choices
  EXPECT_EQ(console_.At(1, 17).attribute, 0x09);  // the prompt, in the colour left behind
  // Every command writes the topic back unchanged.
  EXPECT_EQ(FileBytes("PLOVA1.DAT"), RecordBytes(ThreeTopics()));
}

// One run of the command loop. The name becomes part of the test's name, so it may hold only
// letters and digits and must be unique in its table.
struct CommandCase {
  const char* name;
  std::string keys;  // each ends with a q or Q that quits
  const char* position_row;
  int topics_left;
};

class CommandTest : public TopicEditorTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CommandTest, MovesAndDeletesAsTheKeysSay) {
  const CommandCase& c = GetParam();
  WriteTopics(ThreeTopics());
  WriteVotes({MakeVote(0, 1, "Di"), MakeVote(1, 1, "Ed"), MakeVote(2, 2, "Flo")});
  EXPECT_EQ(RunEditor(c.keys), 0);
  EXPECT_EQ(console_.RowText(4), std::string("              ") + c.position_row);
  // A topic record takes 1572 bytes, so two topics left make a file of 3144.
  EXPECT_EQ(int(FileBytes("PLOVA1.DAT").size()), c.topics_left * 1572);
}

// Moving stops at both ends and does not wrap round. After a deletion the position stays and shows
// the topic that moved up, unless the last one went: "]]D" deletes topic 3 of 3 and lands on 2 of
// 2. The string with zero bytes gives its length, three pairs and the q making 7, since it would
// otherwise end at its first byte.
INSTANTIATE_TEST_SUITE_P(
    Keys, CommandTest,
    ::testing::Values(CommandCase{"PreviousAtTheFirstStays", "[q", "Topic (1 of 3)", 3},
                      CommandCase{"NextAtTheLastStays", "]]]]q", "Topic (3 of 3)", 3},
                      CommandCase{"BackAndForth", "]][q", "Topic (2 of 3)", 3},
                      CommandCase{"OtherKeysAreIgnored", "a]z!\r\x1bQ", "Topic (2 of 3)", 3},
                      CommandCase{"LowerCaseDeletes", "]dq", "Topic (2 of 2)", 2},
                      CommandCase{"DeletingTheLastStepsBack", "]]Dq", "Topic (2 of 2)", 2},
                      // Extended keys are thrown away whole: F10 (scan code 44h, "D"),
                      // Shift+F10 (5Dh, "]") and PgDn (51h, "Q") do nothing.
                      CommandCase{"ExtendedKeysAreNoCommands",
                                  std::string("\0\x44\0\x5D\0\x51q", 7), "Topic (1 of 3)", 3}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return info.param.name; });

// No q is needed: without topics the editor ends by itself with code 1. Di's vote goes with the
// topic. Ed's names topic 1, which never existed, and is still lowered to 0.
TEST_F(TopicEditorTest, DeletingTheOnlyTopicEndsWithNoTopicsLeft) {
  WriteTopics({MakeTopic("Alone", "Ann", {"A"})});
  WriteVotes({MakeVote(0, 1, "Di"), MakeVote(1, 1, "Ed")});
  EXPECT_EQ(RunEditor("D"), 1);
  EXPECT_EQ(console_.RowText(17), "Option <[]123DXQ> :");
  EXPECT_EQ(console_.RowText(18),
            "\x91Morthale Voting Booth Editor v1.22\x91 - keeping the polls in order");
  EXPECT_EQ(console_.RowText(19), "There are no topics to edit!");
  // The mask leaves the foreground colour, here 15 for bright white, and ignores the background.
  EXPECT_EQ(console_.At(1, 19).attribute & 0x0F, 15);
  EXPECT_EQ(FileBytes("PLOVA1.DAT"), "");
  EXPECT_EQ(FileBytes("PLOVA2.DAT"), RecordBytes(std::vector{MakeVote(0, 1, "Ed")}));
}

TEST_F(TopicEditorTest, ExportKeepsThePositionAndDropsKeysTypedAheadOfItsPrompt) {
  WriteTopics(ThreeTopics());
  WriteVotes({});
  console_.TypeKeys("]x");
  console_.TypeKeysAt(1000, " ]");  // the ] is typed ahead of the prompt's key and dropped
  console_.TypeKeysAt(2000, "q");
  EXPECT_EQ(RunEditor(""), 0);
  // Had the dropped ] counted as a command, this would be topic 3 of 3.
  EXPECT_EQ(console_.RowText(4), "              Topic (2 of 3)");
  EXPECT_TRUE(FileExists("PLOVA.TXT"));
}

// Neither data file is written first: opening creates both, and the editor finds no topics. No
// topic screen was drawn, so the messages stand at the top and not below the option prompt.
TEST_F(TopicEditorTest, AnEmptyTopicFileEndsAtOnce) {
  EXPECT_EQ(RunEditor(""), 1);
  EXPECT_EQ(console_.RowText(2),
            "\x91Morthale Voting Booth Editor v1.22\x91 - keeping the polls in order");
  EXPECT_EQ(console_.RowText(3), "There are no topics to edit!");
  EXPECT_TRUE(FileExists("PLOVA1.DAT"));
  EXPECT_TRUE(FileExists("PLOVA2.DAT"));
}

// Both texts are given in each case; the one that is not edited repeats the value from
// ThreeTopics.
struct TextEditCase {
  const char* name;
  std::string keys;
  std::string topic;  // the texts afterwards
  std::string added_by;
};

class TextEditTest : public TopicEditorTest, public ::testing::WithParamInterface<TextEditCase> {};

TEST_P(TextEditTest, ChangesTheTextInPlaceAndKeepsTheBytesBehindIt) {
  const TextEditCase& c = GetParam();
  std::vector<TopicRecord> topics = ThreeTopics();
  WriteTopics(topics);
  WriteVotes({});
  EXPECT_EQ(RunEditor(c.keys), 0);
  // The expected record is built by the same Assign on a copy with the # marks, so the comparison
  // covers the cut to the field's size and the bytes behind the text.
  topics[0].Topic.Assign(c.topic);
  topics[0].AddedBy.Assign(c.added_by);
  EXPECT_EQ(FileBytes("PLOVA1.DAT"), RecordBytes(topics));
}

// An empty line means no change, so a text cannot be erased this way. The cut to 70 happens when
// the text is stored and not while it is typed: a line that stopped at 70 characters would have
// only 64 left after the six backspaces, yet 70 are expected.
INSTANTIATE_TEST_SUITE_P(
    Keys, TextEditTest,
    ::testing::Values(TextEditCase{"Topic", "1Best of all?\rq", "Best of all?", "Ann"},
                      TextEditCase{"EmptyLineKeepsTheTopic", "1\rq", "First topic", "Ann"},
                      TextEditCase{"TopicCutAt70", "1" + std::string(90, 'x') + "\rq",
                                   std::string(70, 'x'), "Ann"},
                      TextEditCase{"LineInputTakes126",
                                   "1" + std::string(130, 'y') + "\b\b\b\b\b\b\rq",
                                   std::string(70, 'y'), "Ann"},
                      TextEditCase{"Name", "2Zed Zebra\rq", "First topic", "Zed Zebra"},
                      TextEditCase{"EmptyLineKeepsTheName", "2\rq", "First topic", "Ann"},
                      TextEditCase{"NameCutAt36", "2" + std::string(50, 'n') + "\rq", "First topic",
                                   std::string(36, 'n')}),
    [](const ::testing::TestParamInfo<TextEditCase>& info) { return info.param.name; });

TEST_F(TopicEditorTest, TheTopicIsEditedOnItsOwnRow) {
  WriteTopics(ThreeTopics());
  WriteVotes({});
  EXPECT_EQ(RunEditor("1Hal"), 255);  // the keys end while the line is typed
  EXPECT_EQ(console_.RowText(6), "<1> Topic: Hal");
  // 11 columns of label and 3 typed letters put the cursor in column 15. The row shows nothing of
  // the old text behind "Hal".
  EXPECT_EQ(console_.Screen().CursorColumn(), 15);
}

// The views point to string literals, which live as long as the program, so returning them is
// fine.
std::vector<std::string_view> TwelveChoices() {
  return {"c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9", "c10", "c11", "c12"};
}

struct ChoiceCase {
  const char* name;
  std::string keys;  // after the 3 that opens the choice editor
  int exit_code;
  std::vector<std::pair<int, std::string>> changed;  // choice number and its new text
};

class ChoiceEditorTest : public TopicEditorTest,
                         public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ChoiceEditorTest, EditsTheChoiceTheReplyNames) {
  const ChoiceCase& c = GetParam();
  TopicRecord topic = MakeTopic("Many", "Ann", TwelveChoices());
  FillBehindTexts(topic, '#');
  WriteTopics({topic});
  WriteVotes({});
  EXPECT_EQ(RunEditor("3" + c.keys), c.exit_code);
  // Choices are numbered from 1 and stored from 0. With an empty list the file must stay as it
  // was.
  for (const auto& [number, text] : c.changed) topic.Choices[size_t(number - 1)].Assign(text);
  EXPECT_EQ(FileBytes("PLOVA1.DAT"), RecordBytes(std::vector{topic}));
}

// After an edit the list comes back, so another empty reply is needed before q reaches the main
// menu. In "2\r\r\rq" the first Enter ends the reply, the second keeps the text and the third
// leaves the list. A $ starts a hex number, so $A is 10. Of 65539 only the low 16 bits count:
// 65539 - 65536 = 3.
INSTANTIATE_TEST_SUITE_P(
    Replies, ChoiceEditorTest,
    ::testing::Values(ChoiceCase{"LeadingBlank", " 3\rNew three\r\rq", 0, {{3, "New three"}}},
                      ChoiceCase{"SeveralInARow", "3\rA\r12\rB\r0\rq", 0, {{3, "A"}, {12, "B"}}},
                      ChoiceCase{"HexTen", "$A\rTen\r\rq", 0, {{10, "Ten"}}},
                      ChoiceCase{"TextCutAt70",
                                 "1\r" + std::string(80, 'z') + "\r\rq",
                                 0,
                                 {{1, std::string(70, 'z')}}},
                      ChoiceCase{"EmptyLineKeepsTheChoice", "2\r\r\rq", 0, {}},
                      // Not a number: the reply counts as 0 and the editor is left, so q quits.
                      ChoiceCase{"TrailingBlankLeaves", "3 \rq", 0, {}},
                      ChoiceCase{"LetterLeaves", "x\rq", 0, {}},
                      // Numbers out of range only draw the list again; the next empty reply leaves.
                      ChoiceCase{"MinusOneStays", "-1\r\rq", 0, {}},
                      ChoiceCase{"AboveTheChoicesStays", "13\r\rq", 0, {}},
                      ChoiceCase{"Low16BitsCount", "65539\rLow\r\rq", 0, {{3, "Low"}}}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return info.param.name; });

// The choices start in row 3 and one empty row follows them, so the question stands in row number
// of choices + 4: here 12 + 4 = 16.
TEST_F(TopicEditorTest, TheChoiceList) {
  WriteTopics({MakeTopic("Many", "Ann", TwelveChoices())});
  WriteVotes({});
  EXPECT_EQ(RunEditor("3"), 255);
  EXPECT_EQ(console_.RowText(1), std::string(32, ' ') + "Many - Ann");
  EXPECT_EQ(console_.At(33, 1).attribute, 0x0A);
  EXPECT_EQ(console_.RowText(2), "");
  EXPECT_EQ(console_.RowText(3), "1: c1");
  EXPECT_EQ(console_.At(1, 3).attribute, 0x08);
  EXPECT_EQ(console_.At(2, 3).attribute, 0x01);
  EXPECT_EQ(console_.At(4, 3).attribute, 0x09);
  EXPECT_EQ(console_.RowText(14), "12: c12");
  EXPECT_EQ(console_.RowText(15), "");
  EXPECT_EQ(console_.RowText(16), "Enter choice # to edit (enter to quit):");
}

struct EditColumnCase {
  std::string reply;
  int row;
  std::string shown;
};

TEST_F(TopicEditorTest, ChoicesFrom10OnAreEditedAColumnFurtherOn) {
  const EditColumnCase cases[] = {{"9", 11, "9: Ne"}, {"10", 12, "10: Ne"}, {"12", 14, "12: Ne"}};
  for (const EditColumnCase& c : cases) {
    // A new console for each case starts with an empty screen and no keys left over. RunEditor
    // types into the fixture's console, so the steps are written out here.
    EditorConsole console;
    WriteTopics({MakeTopic("Many", "Ann", TwelveChoices())});
    WriteVotes({});
    console.TypeKeys("3" + c.reply + "\rNe");
    VotingFiles files;
    try {
      voteedit::OpenVotingFiles(files);
      voteedit::RunTopicEditor(files);
    } catch (const platform::ProgramEnd& end) {
      EXPECT_EQ(end.exit_code, 255);  // the keys end while the line is typed
    }
    // The row is the choice number + 2. The input starts behind the label, which takes three
    // columns for "9: " and four for "10: ".
    EXPECT_EQ(console.RowText(c.row), c.shown) << "choice " << c.reply;
  }
}

TEST_F(TopicEditorTest, ANumberOfChoicesAbove20ListsTheTwentySlots) {
  std::vector<std::string_view> choices(20, "Slot");
  WriteTopics({MakeTopic("Many", "Ann", choices)});
  std::string bytes = FileBytes("PLOVA1.DAT");
  // The number of choices is the last field of the record, low byte first: 2Ch 01h is 012Ch, or
  // 300.
  bytes[1570] = 0x2C;  // 300 choices
  bytes[1571] = 0x01;
  WriteFileBytes("PLOVA1.DAT", bytes);
  WriteVotes({});
  EXPECT_EQ(RunEditor("3"), 255);
  EXPECT_EQ(console_.RowText(22), "20: Slot");
  EXPECT_EQ(console_.RowText(24), "Enter choice # to edit (enter to quit):");
}

TEST_F(TopicEditorTest, ANumberOfChoicesAbove20EditsNothingBeyondTheSlots) {
  std::vector<std::string_view> choices(20, "Slot");
  TopicRecord topic = MakeTopic("Many", "Ann", choices);
  topic.NumberOfChoices = 300;
  WriteTopics({topic});
  WriteVotes({});
  // The 3 opens the choice editor and 21 is the reply. It names no slot, so the list is drawn
  // again and "No" is taken as the next reply, which is not a number and leaves. The Enter after
  // it is no command, and q quits.
  EXPECT_EQ(RunEditor("321\rNo\r\rq"), 0);
  EXPECT_EQ(FileBytes("PLOVA1.DAT"), RecordBytes(std::vector{topic}));
  // The screen shows the number cut to 20, while the file checked above still says 300.
  EXPECT_EQ(console_.RowText(8), "<3> Edit Choices (20)");
}

TEST_F(TopicEditorTest, ATopicWithoutChoicesShowsOnlyTheTitleAndTheQuestion) {
  WriteTopics({MakeTopic("Bare", "Ann", {})});
  WriteVotes({});
  // The 1 is a reply without its Enter, so it shows behind the question when the keys end.
  EXPECT_EQ(RunEditor("31"), 255);
  EXPECT_EQ(console_.RowText(3), "");
  EXPECT_EQ(console_.RowText(4), "Enter choice # to edit (enter to quit): 1");
}

}  // namespace
}  // namespace voteedit_test
