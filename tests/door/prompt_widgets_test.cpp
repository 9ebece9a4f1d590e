#include "door/prompt_widgets.h"

#include <gtest/gtest.h>

#include <string>

#include "door/door_session.h"
#include "door/output_writer.h"
#include "tests/door/scripted_door_session.h"

namespace {

using namespace std::string_literals;
using door::Session;
using door_test::Line;
using door_test::ScriptedDoorSession;

std::string Blanks(int count) {
  return std::string(count, ' ');
}
std::string Backspaces(int count) {
  return std::string(count, '\b');
}

TEST(VisibleLengthTest, CountsEveryBarAsAThreeCharacterCode) {
  struct Case {
    std::string_view text;
    int expected;
  };
  // The length is the size less three per bar, whether or not a code follows: |09>> |15Paused has
  // 15 characters and two bars, so 9. A lone bar gives 1 - 3 = -2, which comes back as 254, its
  // value in an unsigned byte.
  const Case cases[] = {
      {"|12abc", 3}, {"a|b", 0}, {"|", 254}, {"", 0}, {"|CRab", 2}, {"|09>> |15Paused", 9},
  };
  for (const Case& c : cases) EXPECT_EQ(door::VisibleLength(c.text), c.expected) << c.text;
}

TEST(AnswerColourTest, BrightensDarkColoursAndDarkensBrightOnes) {
  // Dark colours gain 8 and bright ones lose 8. Colour 8 would land on 0, black, and gives 15
  // instead.
  const std::pair<int, int> cases[] = {{7, 15}, {9, 1}, {15, 7}, {0, 8}, {8, 15}, {4, 12}, {12, 4}};
  for (auto [fore, answer] : cases) EXPECT_EQ(door::AnswerColour(fore), answer) << fore;
}

class AskYesNoTest : public ScriptedDoorSession {};

// How each key script ends the toggle, and how often a label was redrawn.
TEST_F(AskYesNoTest, KeysChooseAndEveryLaterKeyRedraws) {
  struct Case {
    Line side;
    std::string keys;
    bool expected;
    int redraws;
  };
  // Nothing is redrawn until a choosing key arrives; from then on each byte redraws the label,
  // even one that chooses nothing, and so does Enter: n5y and Enter give 4. Of a cursor key's
  // bytes only the last chooses, so the C of ESC [ C gives No just as a typed c does. After n, the
  // three bytes of ESC [ D and the Enter add 4 to make 5.
  const Case cases[] = {
      {Line::kRemote, "\r", true, 0},        {Line::kRemote, "n\r", false, 2},
      {Line::kRemote, "y\r", true, 2},       {Line::kRemote, "k\r", true, 2},
      {Line::kRemote, "d\r", true, 2},       {Line::kRemote, "c\r", false, 2},
      {Line::kRemote, "m\r", false, 2},      {Line::kRemote, "N\r", false, 2},
      {Line::kRemote, "5\r", true, 0},       {Line::kRemote, "n5y\r", true, 4},
      {Line::kRemote, "\x1b[C\r", false, 2},  // the caller's right cursor key
      {Line::kRemote, "n\x1b[D\r", true, 5},  // the caller's left cursor key
      {Line::kLocal, "\0M\r"s, false, 2},     // the sysop's right cursor key
      {Line::kLocal, "n\0K\r"s, true, 4},     // the sysop's left cursor key
  };
  for (const Case& c : cases) {
    // The session is remote even for the sysop's keys, so that the redraws can be counted in the
    // sent bytes.
    StartSession(Line::kRemote, false);
    if (c.side == Line::kRemote) {
      CallerTypes(c.keys);
    } else {
      SysopTypes(c.keys);
    }
    const std::string keys = testing::PrintToString(c.keys);
    EXPECT_EQ(door::AskYesNo("Apply? ", "Yes", "No "), c.expected) << keys;
    const std::string sent = Sent();
    EXPECT_EQ(sent.substr(0, 10), "Apply? Yes") << keys;
    int redraws = 0;
    // Each redraw starts with three backspaces, the width of Yes; the search goes on behind all
    // three so that none counts twice.
    for (size_t at = sent.find("\b\b\b"); at != std::string::npos;
         at = sent.find("\b\b\b", at + 3)) {
      ++redraws;
    }
    EXPECT_EQ(redraws, c.redraws) << keys;
    EXPECT_EQ(sent.substr(sent.size() - 2), "\r\n") << keys;
  }
}

TEST_F(AskYesNoTest, RedrawsTheLabelInPlaceWithOneBackspacePerWrite) {
  StartSession(Line::kRemote, true);
  CallerTypes("n\r");
  EXPECT_FALSE(door::AskYesNo("Apply? ", "|10Yes", "|12No "));
  const std::string no_label = Backspaces(3) + "\x1b[1;31mNo ";
  EXPECT_EQ(Sent(), "\x1b[1;34mApply? \x1b[1;32mYes" + no_label + no_label + "\r\n");
  for (const std::string& block : port.sends) {
    if (block.find('\b') != std::string::npos) {
      EXPECT_EQ(block, "\b");
    }
  }
  EXPECT_EQ(Row(1), "Apply? No");
}

TEST_F(AskYesNoTest, EraseWidthIsAlwaysThatOfTheYesLabel) {
  StartSession(Line::kLocal, false);
  SysopTypes("n\r");
  // Yes stands in columns 5 to 7. The n puts No in 5 and 6 and leaves the cursor on 7; Enter goes
  // back three to 4 and writes No there, so the first o and the s remain.
  EXPECT_FALSE(door::AskYesNo("Go? ", "Yes", "No"));
  // "No" is one shorter than "Yes": each redraw starts one column further left, over the blank.
  EXPECT_EQ(Row(1), "Go?Noos");
}

class InputFieldTest : public ScriptedDoorSession {};

TEST_F(InputFieldTest, KeepsAtMostWidthCharactersAndEchoesOnlyThose) {
  StartSession(Line::kRemote, false);
  CallerTypes("abcdefghij\r");
  std::string answer = "old";
  door::InputField(answer, 8, 7, 0, false);
  EXPECT_EQ(answer, "abcdefgh");
  // Blanks paint the field and backspaces return to its start before any key is echoed. On Enter
  // the answer is written once more over the echo.
  EXPECT_EQ(Sent(), Blanks(8) + Backspaces(8) + "abcdefgh" + Backspaces(8) + "abcdefgh\r\n");
  EXPECT_EQ(Row(1), "abcdefgh");
  EXPECT_EQ(Screen().CursorColumn(), 1);
  EXPECT_EQ(Screen().CursorRow(), 2);
}

TEST_F(InputFieldTest, FiltersKeysAndEditsWithBackspace) {
  struct Case {
    std::string keys;
    std::string answer;
    std::string echo;  // what goes out between drawing the empty field and the Enter
  };
  // A backspace is echoed as back, blank, back to wipe the cell. On an empty field it sends
  // nothing, so the fourth row has four backspaces typed but only three echoed.
  const Case cases[] = {
      {"\x1b\x01\x7f\xff\n\r", "", ""},     {"a\tb\r", "a\tb", "a\tb"},
      {"a\0b\r"s, "a\0b"s, "a\0b"s},        {"ab\b\bc\b\b\r", "", "ab\b \b\b \bc\b \b"},
      {"abcd\bxy\r", "abcx", "abcd\b \bx"},  // the "y" does not fit
  };
  for (const Case& c : cases) {
    StartSession(Line::kRemote, false);
    CallerTypes(c.keys);
    std::string answer;
    door::InputField(answer, 4, 7, 0, false);
    const std::string keys = testing::PrintToString(c.keys);
    EXPECT_EQ(answer, c.answer) << keys;
    // After Enter: back to the field's start, the answer, the rest blanked, the line end.
    const int length = static_cast<int>(c.answer.size());
    EXPECT_EQ(Sent(), Blanks(4) + Backspaces(4) + c.echo + Backspaces(length) + c.answer +
                          Blanks(4 - length) + "\r\n")
        << keys;
  }
}

TEST_F(InputFieldTest, TypesInItsColoursAndShowsTheAnswerInTheAnswerColour) {
  StartSession(Line::kRemote, true);
  CallerTypes("hi\r");
  std::string answer;
  door::InputField(answer, 4, 7, 1, false);
  // The field opens in 7 on 1. After Enter the answer is drawn in AnswerColour(7) = 15 on black,
  // padded to the width of 4 so that no blue cell remains, and then the colours go back to 7 on 0.
  EXPECT_EQ(Sent(), "\x1b[0;37m\x1b[44m" + Blanks(4) + Backspaces(4) + "hi" + "\x1b[1;37m\x1b[40m" +
                        Backspaces(2) + "hi  " + "\x1b[0;37m\r\n" + "\x1b[0;37m\x1b[40m");
  for (int column = 1; column <= 4; ++column) {
    EXPECT_EQ(Screen().At(column, 1).attribute, 0x0F) << column;
  }
  EXPECT_EQ(Row(1), "hi");
  EXPECT_EQ(Session.CurFore, 7);
  EXPECT_EQ(Session.CurBack, 0);
}

TEST_F(InputFieldTest, EnterOnAnEmptyFieldBlanksItInTheAnswerColour) {
  StartSession(Line::kLocal, true);
  Screen().Write("Name: ");
  SysopTypes("\r");
  std::string answer = "stale";
  door::InputField(answer, 5, 9, 4, false);
  EXPECT_EQ(answer, "");
  // The prompt fills columns 1 to 6, so the field of 5 covers 7 to 11. AnswerColour(9) is 1.
  for (int column = 7; column <= 11; ++column) {
    EXPECT_EQ(Screen().At(column, 1).attribute, 0x01) << column;  // blue on black
  }
  EXPECT_EQ(Screen().At(12, 1).attribute, 0x07);
}

TEST_F(InputFieldTest, MaskedFieldShowsOneMaskCharacterPerCharacter) {
  StartSession(Line::kRemote, false);
  CallerTypes("abc\b\r");
  std::string answer;
  door::InputField(answer, 6, 7, 0, true);
  EXPECT_EQ(answer, "ab");
  EXPECT_EQ(Sent(),
            Blanks(6) + Backspaces(6) + "***\b \b" + Backspaces(2) + "**" + Blanks(4) + "\r\n");
  EXPECT_EQ(Row(1), "**");
}

// Once column 80 is written the cursor stands on the next row, so a field reaching the last
// column would never see its end while blanking: such a field ends at column 79.
TEST_F(InputFieldTest, FieldNearTheRightEdgeEndsAtColumn79) {
  struct Case {
    int start_column;
    std::string answer;
  };
  // From column 70 ten characters end exactly at 79, from 75 only 79 - 75 + 1 = 5 fit, and at 80
  // none does, yet Enter still ends the line.
  const Case cases[] = {{70, "abcdefghij"}, {75, "abcde"}, {79, "a"}, {80, ""}};
  for (const Case& c : cases) {
    StartSession(Line::kLocal, false);
    Screen().MoveCursor(c.start_column, 3);
    SysopTypes("abcdefghijkl\r");
    std::string answer;
    door::InputField(answer, 10, 7, 0, false);
    EXPECT_EQ(answer, c.answer) << c.start_column;
    const std::string row = c.answer.empty() ? "" : Blanks(c.start_column - 1) + c.answer;
    EXPECT_EQ(Row(3), row) << c.start_column;
    EXPECT_EQ(Row(4), "") << c.start_column;
    EXPECT_EQ(Screen().CursorRow(), 4) << c.start_column;
    EXPECT_EQ(Screen().CursorColumn(), 1) << c.start_column;
  }
}

// A prompt (from the prompt file) or a screen that ends inside an escape sequence leaves the local
// emulation reading the field's blanks, backspaces and echo as that sequence's parameters, so its
// cursor does not move while the field is drawn. The field still ends on Enter.
TEST_F(InputFieldTest, EndsAfterAPromptThatLeftASequenceUnfinished) {
  struct Case {
    std::string prompt;
    std::string keys;
    std::string answer;
  };
  const Case cases[] = {
      {"Name: \x1b[", "\r", ""},
      {"Name: \x1b[", "123\r", "123"},
      {"Name: \x1b[1;", "ab\r", "ab"},
      {"Name: \x1b[ ", "9 9\r", "9 9"},  // the blank the form puts behind each prompt
      {"\x1b", "\r", ""},
  };
  for (const Case& c : cases) {
    StartSession(Line::kRemote, true);
    door::PipeWrite(c.prompt);
    CallerTypes(c.keys);
    std::string answer = "old";
    door::InputField(answer, 10, 7, 0, false);
    EXPECT_EQ(answer, c.answer) << testing::PrintToString(c.prompt + c.keys);
    EXPECT_EQ(port.BytesLeft(), 0u);
  }
}

TEST_F(InputFieldTest, ReadFieldKeyPassesOnlyTheKeysAFieldTakes) {
  StartSession(Line::kRemote, false);
  std::string all;
  // The loop below asks once per expected key, so ReadFieldKey has to swallow the other bytes by
  // itself; getting the final x shows that it passed over 0x7F to 0xFF without returning one.
  for (int byte = 0; byte < 256; ++byte) all.push_back(static_cast<char>(byte));
  CallerTypes(all + "x");
  std::string expected = "\0\b\t\r"s;
  for (int byte = 0x20; byte <= 0x7E; ++byte) expected.push_back(static_cast<char>(byte));
  expected += "x";
  std::string got;
  for (size_t i = 0; i < expected.size(); ++i) got.push_back(door::ReadFieldKey());
  EXPECT_EQ(got, expected);
  EXPECT_EQ(port.BytesLeft(), 0u);
  EXPECT_EQ(Sent(), "");
}

}  // namespace
