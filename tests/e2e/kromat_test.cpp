// kromat run as the sysop runs it: the built program in a temporary directory, its messages,
// exit code and the files it leaves. The pause per unit is switched off unless a test needs it.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/e2e/pty_session.h"
#include "tests/e2e/run_program.h"
#include "tests/support/scratch_directory.h"

namespace e2e {
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;
using ::testing::Not;

// Closes the help screen and every completed conversion. The file error cases assert that it is
// absent, so its presence marks a run that got through to the end.
const std::string kBanner = "Kromat v1.0 by Ilse Varnholt";

// Compared with the whole output, so a changed space or line fails the test. The /pcb- option is
// accepted by the program but not listed here.
const std::string kHelpScreen =
    "\n"
    "Syntax:\n"
    "kromat [option] [input file] [output file]\n"
    "kromat /?       - this help screen.\n"
    "       /pcb     - convert PCBoard codes to Kromat codes.\n"
    "       /wc      - convert WildCat codes to Kromat codes.\n"
    "       /pipe    - convert pipe codes to Kromat codes.\n"
    "       /ansi    - convert ansi codes to Kromat codes.\n"
    "WARNING: be sure that you pick the correct conversion type\n"
    "\n" +
    kBanner + "\n";

const std::string kSyntaxScreen =
    "\n"
    "Syntax:\n"
    "kromat [option] [input file] [output file]\n"
    "type kromat /? for help\n";

// Both names appear as typed on the command line, even when the file on disk is spelled in another
// case.
std::string OpeningLines(const std::string& input, const std::string& output) {
  return "\nOpening file #1: " + input + "\nOpening file #2: " + output + "\n";
}

// The text ends without a newline. When a key is no answer, the next warning therefore starts
// directly behind the previous question, and the tests simply join the copies.
std::string OverwriteWarning(const std::string& output) {
  return "WARNING: the file " + output + " already exists.\nOk to overwrite? [Y/N] ";
}

// From "Converting" to the banner.
std::string ConvertingLines(size_t units, bool dots_on_next_line, const std::string& input,
                            const std::string& output, const std::string& finishing_message) {
  // Only the /pipe conversion puts its dots on a line of their own. The newline that ends the dots
  // is the first character of the closing part, so the number of dots is pinned exactly.
  return "Converting" + std::string(dots_on_next_line ? "\n" : "") + std::string(units, '.') +
         "\nClosing file #1: " + input + "\nClosing file #2: " + output + "\n" + finishing_message +
         "\n\n" + kBanner + "\n";
}

// Matches the whole report: the number padded to three digits (5 gives 005, 101 stays 101), then
// any address of two four-digit hexadecimal halves. The line ends in CR LF, unlike the screen
// texts above, which end in a bare newline.
std::string RuntimeErrorPattern(int number) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%03d", number);
  return std::string("Runtime error ") + digits + " at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n";
}

class KromatTest : public ::testing::Test {
 protected:
  // Runs kromat to its end in the fixture's directory, with `keys` as its complete standard input.
  // With the default empty `keys`, an overwrite question is refused, so a test that expects a
  // conversion must pass an answer or make sure the output does not exist.
  ProgramResult Run(const std::vector<std::string>& arguments, const std::string& keys = "",
                    bool merge_error_into_output = false) {
    ProgramRequest request;
    request.program = SuiteProgram("kromat");
    request.arguments = arguments;
    request.working_directory = directory_.Path();
    request.environment = {{"KROMAT_PAUSE_MS", "0"}};
    request.input = keys;
    request.merge_error_into_output = merge_error_into_output;
    ProgramResult result = RunToEnd(request);
    // These are EXPECT checks because ASSERT macros cannot be used in a function that returns a
    // value. A run that failed to start or timed out is reported here, and the caller still goes
    // on with the result.
    EXPECT_THAT(result.failure, IsEmpty());
    EXPECT_FALSE(result.timed_out);
    return result;
  }

  // GoogleTest builds a new fixture object for each test, so files are shared between the runs of
  // one test but not between tests.
  test_support::ScratchDirectory directory_;
};

TEST_F(KromatTest, HelpScreenForSlashQuestionMarkWhateverFollows) {
  // None of the named files exists, and the last list has one parameter too many: /? in first
  // place is decided before the count and the names are looked at.
  for (const auto& arguments : std::vector<std::vector<std::string>>{
           {"/?"}, {"/?", "in.txt"}, {"/?", "in.txt", "out.txt"}, {"/?", "a", "b", "c"}}) {
    ProgramResult result = Run(arguments);
    EXPECT_EQ(result.output, kHelpScreen) << arguments.size() << " parameters";
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_THAT(result.error, IsEmpty());
  }
}

TEST_F(KromatTest, SyntaxScreenForWrongCountOrUnknownOption) {
  // The input exists, so a rejected command line is the only thing that can keep out.txt from
  // appearing in the directory listing below.
  directory_.Write("in.txt", "text");
  // The first four lists have a wrong count (0, 1, 2 and 4 parameters). The others have the right
  // three but an option that is not an exact match: options are case-sensitive, although file
  // names are not.
  for (const auto& arguments :
       std::vector<std::vector<std::string>>{{},
                                             {"/pcb"},
                                             {"/pcb", "in.txt"},
                                             {"/pcb", "in.txt", "out.txt", "extra"},
                                             {"/PCB", "in.txt", "out.txt"},
                                             {"/Pipe", "in.txt", "out.txt"},
                                             {"/WC", "in.txt", "out.txt"},
                                             {"/pcbx", "in.txt", "out.txt"},
                                             {"pcb", "in.txt", "out.txt"},
                                             {"/?x", "in.txt", "out.txt"},
                                             {"", "in.txt", "out.txt"}}) {
    ProgramResult result = Run(arguments);
    // With no parameters there is no arguments[0] to read, hence the separate word for the empty
    // list.
    std::string shown = arguments.empty() ? "none" : "\"" + arguments[0] + "\"";
    EXPECT_EQ(result.output, kSyntaxScreen) << "first parameter " << shown;
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_THAT(directory_.Entries(), ElementsAre("in.txt")) << "first parameter " << shown;
  }
}

TEST_F(KromatTest, AnsiOptionIsNotFinishedAndOpensNothing) {
  // The input is missing on purpose: the message must come before any attempt to open it, or the
  // output would speak of a missing file.
  ProgramResult result = Run({"/ansi", "missing.ans", "out.txt"});
  EXPECT_EQ(result.output, "\nSorry, but this option is not finished yet.\n");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_THAT(directory_.Entries(), IsEmpty());
}

TEST_F(KromatTest, MissingInputEndsWithoutCreatingTheOutput) {
  // The input is opened first, so its absence shows before any "Opening file #2" line and leaves
  // no empty output behind.
  ProgramResult result = Run({"/pcb", "nothing.pcb", "out.txt"});
  EXPECT_EQ(result.output, "\nOpening file #1: nothing.pcb\nnothing.pcb does not exist.\n");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_THAT(directory_.Entries(), IsEmpty());
}

struct ConversionCase {
  std::string option;
  std::string input;
  std::string expected_output;
  // Dots expected, which is neither the input length nor the number of codes: what counts as one
  // unit depends on the option.
  size_t units;
  bool dots_on_next_line;
  std::string finishing_message;
};

TEST_F(KromatTest, EachOptionConvertsTheFileWithOneDotPerUnit) {
  // For /pcb the colour code counts three (the "@X" and each digit), so 3 + 2 letters + 1 for
  // @CLS@ + CR and LF make 8. For /pcb- a whole colour code is one unit: 1 + 2 + 1 + 1 + 2 = 7.
  // For /wc each code is one as well: 1 + 2 + 1 + 2 = 6. For /pipe every byte is one, 9 in all.
  const ConversionCase cases[] = {
      {"/pcb", "@X1FHi@CLS@\r\n", "`1FHi\x1b[2J\r\n", 8, false,
       "Finished converting PCBoard codes to Telegard codes..."},
      {"/pcb-", "@X07Hi@X0E!\r\n", "\x1b[40;37mHi\x1b[1;33m!\r\n", 7, false,
       "Finished converting PCBoard codes to ANSi codes..."},
      {"/wc", "@0F@Hi@CLS@\r\n", "`0FHi\x1b[2J\r\n", 6, false,
       "Finished converting WildCat codes to Telegard codes."},
      {"/pipe", "|07Hi||\r\n", "`07Hi``\r\n", 9, true,
       "Finished converting pipe codes to Telegard codes."},
  };
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(c.option);
    directory_.Write("in.txt", c.input);
    // Without this the second case would meet the first one's output, be asked about overwriting
    // and, having no keys, be refused.
    std::filesystem::remove(directory_.File("out.txt"));
    ProgramResult result = Run({c.option, "in.txt", "out.txt"});
    EXPECT_EQ(result.output, OpeningLines("in.txt", "out.txt") +
                                 ConvertingLines(c.units, c.dots_on_next_line, "in.txt", "out.txt",
                                                 c.finishing_message));
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_THAT(result.error, IsEmpty());
    EXPECT_EQ(directory_.Read("out.txt"), c.expected_output);
  }
}

TEST_F(KromatTest, EmptyInputGivesOneUnitAndASingleCtrlZ) {
  directory_.Write("empty.txt", "");
  // The element type is spelled out because `auto` would give a character pointer, and the
  // comparison with "/pipe" below would then compare addresses instead of text.
  for (const std::string option : {"/pcb", "/pcb-", "/wc", "/pipe"}) {
    std::filesystem::remove(directory_.File("out.txt"));
    ProgramResult result = Run({option, "empty.txt", "out.txt"});
    // "Closing" right after the dot's newline, and "Converting" right before it, leave room for
    // exactly one dot.
    EXPECT_THAT(result.output,
                HasSubstr("Converting" + std::string(option == "/pipe" ? "\n" : "") + ".\nClosing"))
        << option;
    EXPECT_EQ(directory_.Read("out.txt"), "\x1A") << option;
  }
}

TEST_F(KromatTest, CtrlZOutsideACodeEndsTheConversion) {
  directory_.Write("in.txt", std::string("a|b\r\n\x1A|c after the end", 21));
  ProgramResult result = Run({"/pipe", "in.txt", "out.txt"});
  // The Ctrl-Z itself is neither copied nor given a dot: the five dots stand for a, |, b, CR and
  // LF. Only an empty input leaves a Ctrl-Z in the output.
  EXPECT_EQ(directory_.Read("out.txt"), "a`b\r\n");
  EXPECT_THAT(result.output, HasSubstr("Converting\n.....\n"));
}

TEST_F(KromatTest, LongFileIsConvertedWhole) {
  // Several read and write buffers long, with codes across every buffer boundary.
  std::string input, expected;
  // Each round adds 6 bytes of input and 5 of output, and 5 units: a, b, and three for the colour
  // code. That makes 250,000 dots in all.
  for (int i = 0; i < 50000; ++i) {
    input += "ab@X1F";
    expected += "ab`1F";
  }
  directory_.Write("long.pcb", input);
  ProgramResult result = Run({"/pcb", "long.pcb", "out.txt"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(directory_.Read("out.txt"), expected);
  EXPECT_THAT(result.output, HasSubstr("Converting" + std::string(50000 * 5, '.') + "\nClosing"));
}

struct OverwriteCase {
  std::string keys;
  int warnings;  // how often the question is asked
  bool overwritten;
};

TEST_F(KromatTest, ExistingOutputIsOverwrittenOnlyAfterYes) {
  // Every key other than y or n in either case brings the question again, so the count is the
  // number of keys up to the answer. An arrow key's ESC, [ and A count as three, as do CR and LF
  // as two. For "q" the second question meets the end of the input.
  const OverwriteCase cases[] = {
      {"Y", 1, true},
      {"y", 1, true},
      {"N", 1, false},
      {"n", 1, false},
      {"x?Y", 3, true},
      {"\x1b[An", 4, false},
      {"\r\ny", 3, true},
      // Piped input that ends before an answer is a refusal: nobody is left to answer.
      {"", 1, false},
      {"q", 2, false},
  };
  directory_.Write("in.txt", "|01x");
  for (const OverwriteCase& c : cases) {
    SCOPED_TRACE("keys \"" + c.keys + "\"");
    // Written anew each round, since an accepted run replaces it and a refused one must be seen to
    // leave it alone.
    directory_.Write("out.txt", "old contents");
    ProgramResult result = Run({"/pipe", "in.txt", "out.txt"}, c.keys);
    std::string asked;
    for (int i = 0; i < c.warnings; ++i) asked += OverwriteWarning("out.txt");
    std::string expected = OpeningLines("in.txt", "out.txt") + asked;
    // A refusal ends the output right behind the question, with no closing lines and no banner,
    // and still exits with 0.
    if (c.overwritten) {
      expected += ConvertingLines(4, true, "in.txt", "out.txt",
                                  "Finished converting pipe codes to Telegard codes.");
    }
    EXPECT_EQ(result.output, expected);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(directory_.Read("out.txt"), c.overwritten ? "`01x" : "old contents");
  }
}

TEST_F(KromatTest, NamesAreMatchedWithoutRegardToCase) {
  // The lower-case x in the code is accepted too, although the options themselves must match in
  // case.
  directory_.Write("Screen.PCB", "@x07");
  directory_.Write("out.txt", "old");
  ProgramResult result = Run({"/pcb", "SCREEN.pcb", "OUT.TXT"}, "y");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_THAT(result.output, HasSubstr(OverwriteWarning("OUT.TXT")));
  EXPECT_EQ(directory_.Read("out.txt"), "`07");

  // No file matches New.Ans in any case, so nothing is asked and the new file takes the spelling
  // typed. The overwritten out.txt kept its old one.
  Run({"/pcb", "screen.pcb", "New.Ans"});
  EXPECT_THAT(directory_.Entries(), ElementsAre("New.Ans", "Screen.PCB", "out.txt"));
}

struct FileErrorCase {
  std::string name;
  std::vector<std::string> arguments;
  std::string keys;
  // Serves twice: as the exit code and as the number in the report on standard error.
  int error_number;
  std::string screen_end;  // what the screen shows last before the report
};

TEST_F(KromatTest, FileErrorsEndWithTheRuntimeErrorReport) {
  std::filesystem::create_directory(directory_.File("folder"));
  directory_.Write("in.txt", "@X07text");
  directory_.Write("long.txt", std::string(200000, 'x'));
  // A directory and /dev/full both count as existing outputs, so those cases need a Y before the
  // error can occur. /dev/full refuses every write for lack of space. The short text stays in the
  // buffer until the file is closed, so its error follows the "Closing file #2" line, while the
  // long one fails among the dots.
  const FileErrorCase cases[] = {
      {"input is a directory", {"/pcb", "folder", "out.txt"}, "", 5, "\nOpening file #1: folder\n"},
      {"output in a missing directory",
       {"/pcb", "in.txt", "nowhere/out.txt"},
       "",
       3,
       "Opening file #2: nowhere/out.txt\n"},
      {"output is a directory", {"/pcb", "in.txt", "folder"}, "Y", 5, OverwriteWarning("folder")},
      {"disk full when the output is closed",
       {"/wc", "in.txt", "/dev/full"},
       "Y",
       101,
       "Closing file #2: /dev/full\n"},
      // The write buffer fills long before the end: the run stops at the failed write.
      {"disk full during the run", {"/pipe", "long.txt", "/dev/full"}, "Y", 101, "......"},
  };
  for (const FileErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(directory_.File("out.txt"));
    ProgramResult result = Run(c.arguments, c.keys);
    EXPECT_EQ(result.exit_code, c.error_number);
    EXPECT_THAT(result.error, MatchesRegex(RuntimeErrorPattern(c.error_number)));
    EXPECT_THAT(result.output, EndsWith(c.screen_end));
    EXPECT_THAT(result.output, Not(HasSubstr(kBanner)));
    // Matters for the directory given as input: the failure must come before the output is
    // created.
    EXPECT_FALSE(directory_.Exists("out.txt"));
  }
}

TEST_F(KromatTest, ReadOnlyOutputIsAccessDenied) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser may write to any file";
  directory_.Write("in.txt", "text");
  directory_.Write("locked.txt", "keep");
  std::filesystem::permissions(directory_.File("locked.txt"), std::filesystem::perms::owner_read);
  // The Y gets past the question, so it is the file's permissions that stop the run and not a
  // refusal.
  ProgramResult result = Run({"/pcb", "in.txt", "locked.txt"}, "Y");
  EXPECT_EQ(result.exit_code, 5);
  EXPECT_THAT(result.error, MatchesRegex(RuntimeErrorPattern(5)));
  EXPECT_EQ(directory_.Read("locked.txt"), "keep");
}

TEST_F(KromatTest, RuntimeErrorReportFollowsWhatTheScreenShowed) {
  directory_.Write("in.txt", "@X07text");
  // With both streams merged into one, the order of the text shows that the screen output was
  // flushed before the report was written.
  ProgramResult result = Run({"/pcb", "in.txt", "/dev/full"}, "Y", true);
  EXPECT_THAT(result.output,
              MatchesRegex("(.|\n)*Closing file #2: /dev/full\n" + RuntimeErrorPattern(101)));
}

// On a terminal the question takes one key without Enter and without echo, and with a pause each
// dot is on the screen while the program waits.
TEST(KromatTerminalTest, KeyWithoutEchoAndLiveDots) {
  test_support::ScratchDirectory directory;
  directory.Write("in.txt", "abc");
  // An existing output is what makes the program ask its question.
  directory.Write("out.txt", "old");
  PtySession session;
  ASSERT_TRUE(session.Start({.program = SuiteProgram("kromat"),
                             .arguments = {"/pipe", "in.txt", "out.txt"},
                             .working_directory = directory.Path(),
                             .environment = {{"KROMAT_PAUSE_MS", "600000"}}}))
      << session.Error();
  std::optional<size_t> prompt =
      session.WaitForText("Ok to overwrite? [Y/N] ", std::chrono::seconds(10));
  ASSERT_TRUE(prompt);
  // No Enter follows, so a program that waited for a whole line would never reach the first dot.
  session.Write("y");
  // The first dot shows although the program now sleeps for ten minutes.
  std::optional<size_t> dot = session.WaitForText("Converting\r\n.", std::chrono::seconds(10));
  ASSERT_TRUE(dot);
  // The prompt's position is the offset just past the question. "Converting" starting there shows
  // that the typed y was not echoed.
  EXPECT_EQ(session.Output().substr(*prompt, 10), "Converting");
  // A wait of zero only looks: the program must still be running, in the pause after its first
  // dot.
  EXPECT_FALSE(session.WaitForExit(std::chrono::milliseconds(0)));
}

}  // namespace
}  // namespace e2e
