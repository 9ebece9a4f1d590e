/*
 * Tests the two directions between a prompt record and its readable text: PromptRecordToText
 * writes one "Name=text" line per slot, and PromptRecordFromText reads such lines back or explains
 * what is wrong with them. The round-trip tests start from a copy of the global Prompts, filled by
 * SetTestPrompts, change help lines in the copy and compare what comes back. The parsing tests
 * build their input with SlotLines, whose fixed slot order gives the line numbers in the expected
 * messages. The last test ties the demo's two prompt files together.
 */
#include "appdoor/tools/prompt_text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "appdoor/prompt_record.h"
#include "tests/appdoor/door_fixture.h"

namespace appdoor {
namespace {

// Every slot as "Name=" and a text; `replace` puts other lines in place of one slot's line.
std::string SlotLines(std::string_view replaced_slot = "", std::string_view replacement = "") {
  std::string text;
  for (const PromptSlot& slot : kPromptSlots) {
    // The replacement must bring its own line end; an empty one leaves the slot out and moves the
    // later slots up a line. With the default empty name no slot matches, and the text is
    // complete.
    if (slot.name == replaced_slot) {
      text += std::string(replacement);
    } else {
      text += std::string(slot.name) + "=" + std::string(slot.name) + " text\n";
    }
  }
  return text;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as empty,
// which the comparisons then show as a failure.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PromptTextTest, EveryByteSurvivesTheWayThroughTheReadableForm) {
  SetTestPrompts();
  PromptRecord record = Prompts;
  std::string all_bytes;
  // Fills the slot to its limit of 150 bytes: b = 0 gives 6Ah and b = 149 gives FFh, so DEL and
  // the upper half are covered.
  for (int b = 0; b < 150; ++b) all_bytes += static_cast<char>(b + 106);  // 6Ah-FFh and on to 0Fh
  record.HelpLine1.Assign(all_bytes);
  record.HelpLine2.Assign(" leading and trailing blanks  ");
  // The record holds a backslash, an x, a 4 and a 1 here; unless the writer escapes the backslash,
  // reading back would turn the four into the single byte 41h.
  record.HelpLine3.Assign("back\\slash |15pipe \\x41 as typed");
  record.NoLabel.Assign("");
  std::string text = PromptRecordToText(record);
  // Of the two blanks at the end only the last is escaped, which is enough to keep both from
  // standing at the line's end; the leading blank stays plain.
  EXPECT_NE(text.find("\nHelpLine2= leading and trailing blanks \\x20\n"), std::string::npos);

  PromptRecord back;
  std::string error;
  ASSERT_TRUE(PromptRecordFromText(text, &back, &error)) << error;
  // Compares the texts by their length, so differing bytes behind a text would not count.
  for (const PromptSlot& slot : kPromptSlots) {
    EXPECT_EQ((back.*slot.text).View(), (record.*slot.text).View()) << slot.name;
  }
}

// A sysop edits the texts in a UTF-8 editor: the PC characters are written as their glyphs and
// read back as their bytes; what no glyph shows stays an escape.
TEST(PromptTextTest, PcCharactersAreTheirUtf8GlyphsInTheReadableForm) {
  struct Case {
    const char* what;
    std::string bytes;     // in the record
    std::string readable;  // as dump writes it after "HelpLine1="
  };
  // The no-break space case is split into two literals because a hex escape takes every hex digit
  // that follows, and "\xFFb" would be one escape.
  const Case cases[] = {
      {"accents", "Jos\x82 M\x81ller", "José Müller"},
      {"a box and a block", "\xC9\xCD\xBB \xDB\xB0", "╔═╗ █░"},
      {"the upper half's first and last glyphs", "\x80\xFE", "Ç■"},
      {"the no-break space stays an escape",
       "a\xFF"
       "b",
       "a\\xFFb"},
      {"control bytes and DEL stay escapes", "\x01\x1B\x7F", "\\x01\\x1B\\x7F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetTestPrompts();
    PromptRecord record = Prompts;
    record.HelpLine1.Assign(c.bytes);
    const std::string text = PromptRecordToText(record);
    // The line ends around the pattern pin the whole line, so extra characters after the expected
    // text fail too.
    EXPECT_NE(text.find("\nHelpLine1=" + c.readable + "\n"), std::string::npos) << text;
    PromptRecord back;
    std::string error;
    ASSERT_TRUE(PromptRecordFromText(text, &back, &error)) << error;
    EXPECT_EQ(back.HelpLine1.View(), c.bytes);
  }
}

TEST(PromptTextTest, CommentsBlankLinesAndCrLfAreAllowedAndOrderIsFree) {
  // MenuPrompt is taken from its second place and given last, with CR LF after slot lines that end
  // in LF alone; the CR must not become part of the text.
  std::string text = "# heading\r\n\r\n" + SlotLines("MenuPrompt", "") + "MenuPrompt=last\r\n";
  PromptRecord record;
  std::string error;
  ASSERT_TRUE(PromptRecordFromText(text, &record, &error)) << error;
  EXPECT_EQ(record.MenuPrompt.View(), "last");
  EXPECT_EQ(record.AnyKeyPrompt.View(), "AnyKeyPrompt text");
  // Bytes behind each text are zero in a built file.
  EXPECT_EQ(record.MenuPrompt.chars[4], '\0');
}

constexpr char kNoPcCharacter[] =
    "line 26: HubPrompt holds a character that is no PC character (or pictures a control byte), "
    "or bytes that are no UTF-8 (write a byte as \\xHH)";

TEST(PromptTextTest, FaultsNameTheirLine) {
  struct Case {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {SlotLines("BaudPrompt", "BaudPromt=x\n"), "line 22: unknown slot name \"BaudPromt\""},
      {SlotLines("BaudPrompt", "just text\n"), "line 22: expected Name=text"},
      {SlotLines() + "AnyKeyPrompt=again\n", "line 41: AnyKeyPrompt was given before, on line 1"},
      {SlotLines("HubPrompt", "HubPrompt=" + std::string(151, 'h') + "\n"),
       "line 26: HubPrompt is 151 bytes long; a text holds at most 150"},
      {SlotLines("HubPrompt", "HubPrompt=\\x4\n"),
       "line 26: a backslash starts \\xHH or \\\\ only"},
      {SlotLines("HubPrompt", "HubPrompt=a\\n\n"),
       "line 26: a backslash starts \\xHH or \\\\ only"},
      {SlotLines("NetPrompt", "") + "", "no text for NetPrompt"},
      // A character the PC lacks, a picture of a control byte, and bytes that are no UTF-8 (a
      // text written in another code page): no prompt file is made of them.
      {SlotLines("HubPrompt", "HubPrompt=5 €\n"), kNoPcCharacter},
      {SlotLines("HubPrompt", "HubPrompt=☺\n"), kNoPcCharacter},
      {SlotLines("HubPrompt", "HubPrompt=Jos\x82\n"), kNoPcCharacter},
      {"",
       "no text for AnyKeyPrompt, MenuPrompt, ApplyQuestion, YesLabel, NoLabel, "
       "RealNamePrompt, HandlePrompt, EmailQuestion, EmailPrompt, AddressPrompt, "
       "BirthdatePrompt, CountryPrompt, CityPrompt, StatePrompt, BbsNamePrompt, "
       "BbsNumberPrompt, SoftwarePrompt, NupPrompt, HoursPrompt, MailerNumberPrompt, "
       "MailerTypePrompt, BaudPrompt, ModemFlagsPrompt, NetsHeading, NetPrompt, HubPrompt, "
       "FormDoneText, ViewTitle, NoAppsText, ViewMorePrompt, WrongPasswordText, "
       "LogViewedText, LogWrongPasswordText, LogAppliedText, LogDeclinedText, HelpLine1, "
       "HelpLine2, HelpLine3, ViewPassword, HomeBoardName"},
  };
  for (const Case& c : cases) {
    PromptRecord record;
    std::string error;
    EXPECT_FALSE(PromptRecordFromText(c.text, &record, &error));
    // The whole message is compared, so rewording one in the parser means changing it here.
    EXPECT_EQ(error, c.error);
  }
}

TEST(PromptTextTest, TheDemoPromptFileIsBuiltFromItsReadableForm) {
  const std::string door_dir = std::string(SUITE_SOURCE_DIR) + "/demo/door/";
  PromptRecord record;
  std::string error;
  ASSERT_TRUE(PromptRecordFromText(ReadFile(door_dir + "strings.txt"), &record, &error)) << error;
  // The comparison covers the whole file, the bytes behind each text included, so an edit to
  // strings.txt fails here until STRINGS.DAT is built again.
  auto bytes = PromptRecordBytes(record);
  EXPECT_EQ(ReadFile(door_dir + "STRINGS.DAT"), std::string(bytes.begin(), bytes.end()))
      << "rebuild it: stringsdat build strings.txt STRINGS.DAT";
}

}  // namespace
}  // namespace appdoor
