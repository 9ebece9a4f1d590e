// kromat run as the sysop runs it: the built program in a temporary directory, its messages,
// exit code and the files it leaves. The pause per unit is switched off unless a test needs it.
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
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

namespace fs = std::filesystem;
using test_support::EntriesOf;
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

// A failure for a script: exit code 2, file not found, the line on standard error after what the
// screen showed, and no file made.
TEST_F(KromatTest, MissingInputEndsWithFileNotFoundWithoutCreatingTheOutput) {
  ProgramResult result = Run({"/pcb", "nothing.pcb", "out.txt"});
  EXPECT_EQ(result.output, "\nOpening file #1: nothing.pcb\n");
  EXPECT_EQ(result.error, "nothing.pcb does not exist.\n");
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_THAT(directory_.Entries(), IsEmpty());
  ProgramResult merged = Run({"/pcb", "nothing.pcb", "out.txt"}, "", true);
  EXPECT_EQ(merged.output, "\nOpening file #1: nothing.pcb\nnothing.pcb does not exist.\n");
}

// An output that is the input file under another name is refused before the overwrite question,
// whose "Y" would lose the input: exit code 5, access denied, and the input as it was.
TEST_F(KromatTest, AnOutputThatIsTheInputIsRefusedBeforeAnyQuestion) {
  struct Case {
    std::string what;
    std::string output;
    std::function<void()> prepare;
  };
  const Case cases[] = {
      {"the same name", "in.txt", [] {}},
      {"another case", "IN.TXT", [] {}},
      {"another path", "./store/../in.txt", [] {}},
      {"a symbolic link", "link.txt",
       [this] { fs::create_symlink("in.txt", directory_.File("link.txt")); }},
      {"a symbolic link in another case", "LINK.TXT",
       [this] { fs::create_symlink("in.txt", directory_.File("link.txt")); }},
      {"a hard link", "hard.txt",
       [this] { fs::create_hard_link(directory_.File("in.txt"), directory_.File("hard.txt")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& entry : directory_.Entries()) fs::remove_all(directory_.File(entry));
    fs::create_directory(directory_.File("store"));
    directory_.Write("in.txt", "@X1Fkeep");
    c.prepare();
    const std::vector<std::string> entries = directory_.Entries();
    ProgramResult result = Run({"/pcb", "in.txt", c.output}, "Y");
    EXPECT_EQ(result.exit_code, 5);
    EXPECT_EQ(result.output, OpeningLines("in.txt", c.output));
    EXPECT_EQ(result.error, c.output + " is the input file itself.\n");
    EXPECT_EQ(directory_.Read("in.txt"), "@X1Fkeep");
    EXPECT_EQ(directory_.Entries(), entries);
  }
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
  int error_number;
  std::string screen_end;  // what the screen shows last before the report
  std::string failure;     // the line after the report that names the file operation
};

TEST_F(KromatTest, FileErrorsEndWithTheRuntimeErrorReport) {
  std::filesystem::create_directory(directory_.File("folder"));
  directory_.Write("in.txt", "@X07text");
  directory_.Write("long.txt", std::string(200000, 'x'));
  const FileErrorCase cases[] = {
      {"input is a directory",
       {"/pcb", "folder", "out.txt"},
       "",
       5,
       "\nOpening file #1: folder\n",
       "folder: open: Is a directory (runtime error 005)"},
      {"output in a missing directory",
       {"/pcb", "in.txt", "nowhere/out.txt"},
       "",
       3,
       "Opening file #2: nowhere/out.txt\n",
       "nowhere/out.txt: open: No such file or directory (runtime error 003)"},
      {"output is a directory",
       {"/pcb", "in.txt", "folder"},
       "Y",
       5,
       OverwriteWarning("folder"),
       "folder: create: Is a directory (runtime error 005)"},
      {"disk full when the output is closed",
       {"/wc", "in.txt", "/dev/full"},
       "Y",
       101,
       "Closing file #2: /dev/full\n",
       "/dev/full: write: No space left on device (runtime error 101)"},
      // The write buffer fills long before the end: the run stops at the failed write.
      {"disk full during the run",
       {"/pipe", "long.txt", "/dev/full"},
       "Y",
       101,
       "......",
       "/dev/full: write: No space left on device (runtime error 101)"},
  };
  for (const FileErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(directory_.File("out.txt"));
    ProgramResult result = Run(c.arguments, c.keys);
    EXPECT_EQ(result.exit_code, c.error_number);
    EXPECT_THAT(result.error, MatchesRegex(RuntimeErrorPattern(c.error_number) + "kromat: .*\n"));
    EXPECT_THAT(result.error, EndsWith("kromat: " + c.failure + "\n"));
    EXPECT_THAT(result.output, EndsWith(c.screen_end));
    EXPECT_THAT(result.output, Not(HasSubstr(kBanner)));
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
  ProgramResult result = Run({"/pcb", "in.txt", "/dev/full"}, "Y", true);
  EXPECT_THAT(result.output, MatchesRegex("(.|\n)*Closing file #2: /dev/full\n" +
                                          RuntimeErrorPattern(101) + "kromat: /dev/full: .*\n"));
}

// The output on a disk of 64 KiB of its own, mounted on "disk" in the directory of the run for
// the test (only the superuser may mount it).
class KromatFullDiskTest : public KromatTest {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser may mount the small disk";
    fs::create_directory(disk_);
    if (::mount("tmpfs", disk_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0) {
      GTEST_SKIP() << "no tmpfs to mount on " << disk_ << ": " << std::strerror(errno);
    }
    mounted_ = true;
  }

  void TearDown() override {
    if (mounted_) ::umount2(disk_.c_str(), MNT_DETACH);
  }

  const std::string disk_ = directory_.File("disk");
  bool mounted_ = false;
};

struct FullDiskCase {
  std::string what;
  std::string output;                     // the output parameter
  std::string old_file;                   // where the old output is kept, "" for none
  std::optional<std::string> old_output;  // its bytes, nothing when there is none
  size_t input_size;
  std::string screen_end;  // what the screen shows last before the report
};

// The new output is written beside the old one: when the disk fills, the run ends with error 101
// as before, the old output is as it was (or there is none, as before the run), and nothing new is
// left on the disk.
TEST_F(KromatFullDiskTest, TheOldOutputOutlivesAFullDisk) {
  // The run stops at a failed write among the dots.
  const std::string kCutShort = "......";
  const FullDiskCase cases[] = {
      // The first block of output does not fit.
      {"no output before", "disk/out.txt", "", std::nullopt, 200000, kCutShort},
      {"an old output", "disk/out.txt", "disk/out.txt", "old contents\r\n", 200000, kCutShort},
      // Both files fit the disk alone, not together; the output goes out when it is closed.
      {"an old output as large as the new one", "disk/out.txt", "disk/out.txt",
       std::string(40000, 'o'), 40000, "Closing file #2: disk/out.txt\n"},
      // The new output goes beside the file the link points to, on the small disk.
      {"an old output behind a link", "out.txt", "disk/real.txt", "old contents\r\n", 200000,
       kCutShort},
  };
  for (const FullDiskCase& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& name : EntriesOf(disk_)) fs::remove(fs::path(disk_) / name);
    fs::remove(directory_.File("out.txt"));
    directory_.Write("in.txt", std::string(c.input_size, 'x'));
    if (c.old_output) directory_.Write(c.old_file, *c.old_output);
    if (!c.old_file.empty() && c.output != c.old_file)
      fs::create_symlink("disk/real.txt", directory_.File(c.output));
    const std::vector<std::string> disk_before = EntriesOf(disk_);
    const std::vector<std::string> directory_before = directory_.Entries();

    ProgramResult result = Run({"/pipe", "in.txt", c.output}, "Y");
    EXPECT_EQ(result.exit_code, 101);
    // The sysop is told of the output as named, not of the new file it was being written to.
    EXPECT_THAT(result.error,
                MatchesRegex(RuntimeErrorPattern(101) + "kromat: " + c.output +
                             ": (write|sync): No space left on device \\(runtime error 101\\)\n"));
    EXPECT_THAT(result.output, EndsWith(c.screen_end));
    EXPECT_THAT(result.output, Not(HasSubstr(kBanner)));
    EXPECT_EQ(EntriesOf(disk_), disk_before);
    EXPECT_EQ(directory_.Entries(), directory_before);
    if (c.old_output) {
      EXPECT_EQ(directory_.Read(c.old_file), *c.old_output);
    }
  }
}

struct FileStatus {
  uid_t owner;
  gid_t group;
  mode_t mode;  // the permission bits
};

FileStatus StatusOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path << ": " << std::strerror(errno);
  return {st.st_uid, st.st_gid, st.st_mode & 07777};
}

struct OwnerCase {
  std::string what;
  std::optional<FileStatus> old_output;  // nothing: there is none
  FileStatus expected;
};

// The new output takes the old one's owner, group and permissions; a new one gets what a new file
// gets.
TEST_F(KromatTest, TheOutputKeepsItsOwnerGroupAndMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser may own files for another user";
  const mode_t mask = ::umask(0);
  ::umask(mask);
  const OwnerCase cases[] = {
      {"another user's output", FileStatus{65534, 65534, 0640}, {65534, 65534, 0640}},
      {"an output only its owner reads", FileStatus{0, 65534, 0600}, {0, 65534, 0600}},
      {"an output with the set-group-ID bit", FileStatus{65534, 0, 02664}, {65534, 0, 02664}},
      {"no output before", std::nullopt, {0, 0, static_cast<mode_t>(0666 & ~mask)}},
  };
  directory_.Write("in.txt", "|01x");
  for (const OwnerCase& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(directory_.File("out.txt"));
    if (c.old_output) {
      directory_.Write("out.txt", "old contents");
      ASSERT_EQ(
          ::chown(directory_.File("out.txt").c_str(), c.old_output->owner, c.old_output->group), 0);
      ASSERT_EQ(::chmod(directory_.File("out.txt").c_str(), c.old_output->mode), 0);
    }
    ProgramResult result = Run({"/pipe", "in.txt", "out.txt"}, "Y");
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(directory_.Read("out.txt"), "`01x");
    FileStatus status = StatusOf(directory_.File("out.txt"));
    EXPECT_EQ(status.owner, c.expected.owner);
    EXPECT_EQ(status.group, c.expected.group);
    EXPECT_EQ(status.mode, c.expected.mode);
    EXPECT_THAT(directory_.Entries(), ElementsAre("in.txt", "out.txt"));
  }
}

// An output name that is a link: the file the link points to gets the new output (made when it
// is not there yet), the link stays, and no temporary file is left on either side.
TEST_F(KromatTest, AnOutputBehindALinkIsWrittenWhereTheLinkPoints) {
  directory_.Write("in.txt", "@X1Fnew");
  fs::create_directory(directory_.File("store"));
  for (const bool there_before : {false, true}) {
    SCOPED_TRACE(there_before ? "target there before" : "no target before");
    fs::remove(directory_.File("out.txt"));
    fs::remove(directory_.File("store/real.txt"));
    if (there_before) directory_.Write("store/real.txt", "old contents");
    fs::create_symlink("store/real.txt", directory_.File("out.txt"));
    ProgramResult result = Run({"/pcb", "in.txt", "out.txt"}, "Y");
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.output.find("WARNING") != std::string::npos, there_before);
    EXPECT_TRUE(fs::is_symlink(directory_.File("out.txt")));
    EXPECT_EQ(directory_.Read("store/real.txt"), "`1Fnew");
    EXPECT_THAT(EntriesOf(directory_.File("store")), ElementsAre("real.txt"));
    EXPECT_THAT(directory_.Entries(), ElementsAre("in.txt", "out.txt", "store"));
  }
}

// What checks an output once the run is over.
using OutputCheck = std::function<void(const ProgramResult& result)>;

struct DirectOutputCase {
  std::string what;
  std::string output;  // the output parameter
  // Makes the output ready in the directory and returns its check.
  std::function<OutputCheck(const std::string& directory)> prepare;
  std::vector<std::string> entries;  // the directory's after the run
};

// An output that is no regular file, or a name for a file the program has open, is written as the
// conversion goes, never replaced: a named pipe, a device behind a link, standard output.
TEST_F(KromatTest, DevicesAndPipesAreWrittenDirectly) {
  const DirectOutputCase cases[] = {
      {"a named pipe",
       "pipe",
       [](const std::string& directory) -> OutputCheck {
         const std::string path = directory + "/pipe";
         EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0) << std::strerror(errno);
         // Open for reading before the run, so that the program's open does not wait for a
         // reader; what it writes stays in the pipe for the check.
         int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
         EXPECT_GE(reader, 0) << std::strerror(errno);
         return [reader, path](const ProgramResult&) {
           char buffer[256];
           ssize_t n = ::read(reader, buffer, sizeof buffer);
           ::close(reader);
           EXPECT_EQ(std::string(buffer, static_cast<size_t>(std::max<ssize_t>(n, 0))), "`1Fhi");
           struct stat st {};
           EXPECT_EQ(::lstat(path.c_str(), &st), 0);
           EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe was replaced";
         };
       },
       {"in.txt", "pipe"}},
      {"a link to /dev/null",
       "null",
       [](const std::string& directory) -> OutputCheck {
         fs::create_symlink("/dev/null", directory + "/null");
         return [](const ProgramResult&) {
           struct stat st {};
           EXPECT_EQ(::stat("/dev/null", &st), 0);
           EXPECT_TRUE(S_ISCHR(st.st_mode)) << "/dev/null was replaced";
         };
       },
       {"in.txt", "null"}},
      // Standard output is a pipe here; the name leads to it through /proc.
      {"/dev/stdout",
       "/dev/stdout",
       [](const std::string&) -> OutputCheck {
         return [](const ProgramResult& result) { EXPECT_THAT(result.output, HasSubstr("`1Fhi")); };
       },
       {"in.txt"}},
  };
  directory_.Write("in.txt", "@X1Fhi");
  for (const DirectOutputCase& c : cases) {
    SCOPED_TRACE(c.what);
    OutputCheck check = c.prepare(directory_.Path());
    ProgramResult result = Run({"/pcb", "in.txt", c.output}, "Y");
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_THAT(result.error, IsEmpty());
    EXPECT_THAT(result.output, HasSubstr(OverwriteWarning(c.output)));
    EXPECT_THAT(result.output, HasSubstr(kBanner));
    check(result);
    EXPECT_EQ(directory_.Entries(), c.entries);
    for (const std::string& name : c.entries) {
      if (name != "in.txt") fs::remove(directory_.File(name));
    }
  }
}

// Standard output on a file, named as the output: the program writes into the file it has open
// (as the shell opened it, without emptying it), the file is not replaced by another.
TEST_F(KromatTest, StandardOutputOnAFileIsWrittenInPlace) {
  directory_.Write("in.txt", "@X1Fhi");
  directory_.Write("screen.txt", "");
  struct stat before {};
  ASSERT_EQ(::stat(directory_.File("screen.txt").c_str(), &before), 0);
  ProgramResult result =
      RunToEnd({.program = "/bin/sh",
                .arguments = {"-c", "exec \"$0\" /pcb in.txt /dev/stdout 1<>screen.txt",
                              SuiteProgram("kromat")},
                .working_directory = directory_.Path(),
                .environment = {{"KROMAT_PAUSE_MS", "0"}},
                .input = "Y"});
  ASSERT_THAT(result.failure, IsEmpty());
  EXPECT_EQ(result.exit_code, 0);
  struct stat after {};
  ASSERT_EQ(::stat(directory_.File("screen.txt").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "screen.txt was replaced";
  EXPECT_THAT(directory_.Read("screen.txt"), HasSubstr("`1Fhi"));
  EXPECT_THAT(directory_.Entries(), ElementsAre("in.txt", "screen.txt"));
}

// kromat on a terminal converting "in.txt" over "out.txt" in `directory`, ten minutes' pause after
// each dot, up to its overwrite prompt. Where the prompt ends, or nothing when it did not come.
std::optional<size_t> StartAtOverwritePrompt(PtySession& session, const std::string& directory) {
  if (!session.Start({.program = SuiteProgram("kromat"),
                      .arguments = {"/pipe", "in.txt", "out.txt"},
                      .working_directory = directory,
                      .environment = {{"KROMAT_PAUSE_MS", "600000"}}})) {
    ADD_FAILURE() << session.Error();
    return std::nullopt;
  }
  return session.WaitForText("Ok to overwrite? [Y/N] ", std::chrono::seconds(10));
}

// On a terminal the question takes one key without Enter and without echo, and with a pause each
// dot is on the screen while the program waits.
TEST(KromatTerminalTest, KeyWithoutEchoAndLiveDots) {
  test_support::ScratchDirectory directory;
  directory.Write("in.txt", "abc");
  directory.Write("out.txt", "old");
  PtySession session;
  std::optional<size_t> prompt = StartAtOverwritePrompt(session, directory.Path());
  ASSERT_TRUE(prompt);
  session.Write("y");
  // The first dot shows although the program now sleeps for ten minutes.
  std::optional<size_t> dot = session.WaitForText("Converting\r\n.", std::chrono::seconds(10));
  ASSERT_TRUE(dot);
  EXPECT_EQ(session.Output().substr(*prompt, 10), "Converting");
  EXPECT_FALSE(session.WaitForExit(std::chrono::milliseconds(0)));
}

struct InterruptCase {
  std::string what;
  std::function<void(PtySession&)> interrupt;
  int exit_code;  // 128 + the signal's number
};

// A conversion ended from outside while it runs leaves the old output as it was and no new file:
// the old one is whole all the while, and what was written of the new one goes with the program.
TEST(KromatTerminalTest, AnInterruptedConversionLeavesTheOldOutput) {
  const InterruptCase cases[] = {
      {"Ctrl-C typed", [](PtySession& session) { session.Write("\x03"); }, 128 + SIGINT},
      {"SIGTERM", [](PtySession& session) { session.Signal(SIGTERM); }, 128 + SIGTERM},
      {"SIGHUP", [](PtySession& session) { session.Signal(SIGHUP); }, 128 + SIGHUP},
  };
  for (const InterruptCase& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::ScratchDirectory directory;
    directory.Write("in.txt", "abc");
    directory.Write("out.txt", "old contents");
    PtySession session;
    ASSERT_TRUE(StartAtOverwritePrompt(session, directory.Path()));
    session.Write("y");
    // The first dot is out and the program sleeps after it, its new output made.
    ASSERT_TRUE(session.WaitForText("Converting\r\n.", std::chrono::seconds(10)));
    EXPECT_EQ(directory.Read("out.txt"), "old contents");
    c.interrupt(session);
    EXPECT_EQ(session.WaitForExit(std::chrono::seconds(10)), c.exit_code);
    EXPECT_EQ(directory.Read("out.txt"), "old contents");
    EXPECT_THAT(directory.Entries(), ElementsAre("in.txt", "out.txt"));
  }
}

}  // namespace
}  // namespace e2e
