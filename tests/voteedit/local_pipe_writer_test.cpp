/*
 * Checks how the pipe-code writers put coloured text on the local screen: which codes become
 * attributes, which stay as text, and where the cursor ends. The table-driven cases set a starting
 * attribute, write one string, then compare cells, cursor, final attribute and the plain text with
 * the expected runs. Separate tests cover ending a line, centring and the key prompt. They read
 * results back through the screen of a fresh console, so output starts at column 1 of row 1 unless
 * a test moves the cursor.
 */
#include "voteedit/local_pipe_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/voteedit/editor_console.h"

namespace voteedit_test {
namespace {

// Characters shown in one attribute.
struct ColourRun {
  std::string text;
  uint8_t attribute;
};

struct WriterCase {
  // Becomes the test's name, so it must be unique in the table and made of letters, digits or
  // underscores.
  const char* name;
  std::string text;
  uint8_t start;
  std::vector<ColourRun> shown;  // from column 1 of row 1 on
  // Can differ from the last run's attribute: "x|12" shows x in 0x07 but leaves 0x0C for later
  // output.
  uint8_t attribute_after;
};

class LocalPipeWriteTest : public ::testing::TestWithParam<WriterCase> {
 protected:
  EditorConsole console_;
};

TEST_P(LocalPipeWriteTest, ShowsTheTextInTheColoursOfItsCodes) {
  const WriterCase& c = GetParam();
  console_.Screen().SetAttribute(c.start);
  voteedit::LocalPipeWrite(c.text);

  int column = 1;
  for (const ColourRun& run : c.shown) {
    for (char expected : run.text) {
      const platform::Cell& cell = console_.At(column, 1);
      EXPECT_EQ(cell.character, static_cast<uint8_t>(expected)) << "column " << column;
      EXPECT_EQ(cell.attribute, run.attribute) << "column " << column;
      ++column;
    }
  }
  // The column has advanced once per expected character, so a code that leaked onto the screen as
  // extra text fails here.
  EXPECT_EQ(console_.Screen().CursorColumn(), column);
  EXPECT_EQ(console_.Screen().CursorRow(), 1);
  EXPECT_EQ(console_.Screen().Attribute(), c.attribute_after);
  // The text without its codes is what the screen shows of it.
  std::string shown;
  for (const ColourRun& run : c.shown) shown += run.text;
  EXPECT_EQ(voteedit::PlainText(c.text), shown);
}

// Numbers 1 to 15 replace the foreground and clear blink; 16 to 31 replace the background and keep
// blink, with 24 to 31 giving the same backgrounds as 16 to 23. From 0x9C, |20 gives 0xCC, and |15
// then gives 0x4F.
INSTANTIATE_TEST_SUITE_P(
    Codes, LocalPipeWriteTest,
    ::testing::Values(
        WriterCase{"Menu",
                   "|08<|09Q|08>|09 Quit",
                   0x07,
                   {{"<", 0x08}, {"Q", 0x09}, {">", 0x08}, {" Quit", 0x09}},
                   0x09},
        WriterCase{"ZeroIsText", "|00x", 0x1E, {{"|00x", 0x1E}}, 0x1E},
        WriterCase{
            "Backgrounds", "|16a|20b|24c", 0x1E, {{"a", 0x0E}, {"b", 0x4E}, {"c", 0x0E}}, 0x0E},
        WriterCase{"LightGreyBackground",
                   "|23a|16b|31c",
                   0x0E,
                   {{"a", 0x7E}, {"b", 0x0E}, {"c", 0x7E}},
                   0x7E},
        WriterCase{"BackgroundKeepsBlinkForegroundClearsIt",
                   "|20a|15b",
                   0x9C,
                   {{"a", 0xCC}, {"b", 0x4F}},
                   0x4F},
        WriterCase{"LineEndCodeIsText", "|CR!", 0x07, {{"|CR!", 0x07}}, 0x07},
        WriterCase{"BlankSignAndHex",
                   "| 5a|+9b|$Fc|5 d",
                   0x07,
                   {{"a", 0x05}, {"b", 0x09}, {"c", 0x0F}, {"|5 d", 0x0F}},
                   0x0F},
        WriterCase{"DoubledBar", "||09A", 0x07, {{"|", 0x07}, {"A", 0x09}}, 0x09},
        WriterCase{"OutOfRangeNumbersAreText", "|99|32|-1", 0x07, {{"|99|32|-1", 0x07}}, 0x07},
        WriterCase{"BarAtTheEnd", "ab|", 0x07, {{"ab|", 0x07}}, 0x07},
        WriterCase{"BarAndOneDigitAtTheEnd", "x|5", 0x07, {{"x|5", 0x07}}, 0x07},
        WriterCase{"CodeAtTheEnd", "x|12", 0x07, {{"x", 0x07}}, 0x0C},
        WriterCase{"Empty", "", 0x07, {}, 0x07}),
    [](const ::testing::TestParamInfo<WriterCase>& info) { return info.param.name; });

TEST(LocalPipeWriteLnTest, EndsTheLine) {
  EditorConsole console;
  voteedit::LocalPipeWriteLn("|09ab");
  EXPECT_EQ(console.RowText(1), "ab");
  EXPECT_EQ(console.Screen().CursorColumn(), 1);
  EXPECT_EQ(console.Screen().CursorRow(), 2);
}

struct CentreCase {
  std::string text;
  int first_column;  // where the first character lands, the cursor starting at column 7
};

// The expected columns follow (80 - length) / 2: length 78 gives 1 and length 10 gives 35, while
// 79 gives 0, which is no column.
TEST(LocalPipeCentreLnTest, CentresByTheFullLengthOnTheCursorsRow) {
  const CentreCase cases[] = {
      {std::string(78, 'x'), 1},  {std::string(76, 'x'), 2},
      {std::string(10, 'x'), 35}, {"|10" + std::string(7, 'x'), 35},  // the code's characters count
      {std::string(79, 'x'), 7},                                      // no column: the cursor stays
      {std::string(100, 'x'), 7},
  };
  for (const CentreCase& c : cases) {
    // A new console for each case keeps the x's of an earlier one out of row 3.
    EditorConsole console;
    console.Screen().MoveCursor(7, 3);
    voteedit::LocalPipeCentreLn(c.text);
    std::string row = console.RowText(3);
    EXPECT_EQ(row.find('x'), size_t(c.first_column - 1)) << c.text.size() << " characters";
    EXPECT_EQ(console.RowText(2), "");
  }
}

TEST(LocalPipeKeyPromptTest, TakesOneKeyAndThrowsAwayWhatFollows) {
  EditorConsole console;
  // The explicit length 2 keeps the leading zero byte, which would otherwise end the string at
  // once.
  console.TypeKeys(std::string("\0\x3B", 2) + "yz");  // F1, then keys typed ahead
  voteedit::LocalPipeKeyPrompt("|08[ |09press any key |08]");
  EXPECT_EQ(console.RowText(1), "[ press any key ]");
  // The visible prompt is 17 characters long and stays on its line, leaving the cursor at column
  // 18.
  EXPECT_EQ(console.Screen().CursorColumn(), 18);
  EXPECT_FALSE(platform::TheKeyboard().KeyByteWaiting());
}

}  // namespace
}  // namespace voteedit_test
