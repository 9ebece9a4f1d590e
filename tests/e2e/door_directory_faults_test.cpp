// A door directory with one thing wrong, as a new sysop's first try often has it, with the caller
// on standard I/O as a BBS relays it: the door says what and where on standard error (which a BBS
// keeps in its log) before the caller types anything, and its exit code tells a failure from a
// session.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/run_program.h"
#include "tests/e2e/test_door_sys.h"
#include "tests/e2e/test_prompt_file.h"
#include "tests/support/scratch_directory.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr char kConfig[] = "Test board\r\nSam Sysop\r\nDOOR.SYS\r\n38400\r\n";

// The first `count` lines of `text`.
std::string FirstLines(const std::string& text, int count) {
  size_t at = 0;
  for (int line = 0; line < count && at != std::string::npos; ++line) {
    at = text.find('\n', at);
    if (at != std::string::npos) ++at;
  }
  return text.substr(0, at);
}

TEST(DoorDirectoryFaultsTest, EachFaultIsNamedOnStandardErrorWithItsExitCode) {
  struct Case {
    const char* what;
    std::function<void(test_support::ScratchDirectory&)> spoil;
    int exit_code;
    std::string error_line;  // after "tarselapp: " and the directory's path
  };
  const Case cases[] = {
      {"no app.cfg", [](auto& d) { fs::remove(d.File("app.cfg")); }, 1,
       ": no app.cfg here: run the door in its door directory"},
      {"a DOOR.SYS the BBS wrote short",
       [](auto& d) { d.Write("DOOR.SYS", FirstLines(TestDoorSys("GR"), 19)); }, 1,
       "/DOOR.SYS: has 19 lines, the door reads 20: the BBS wrote it short"},
      {"an empty DOOR.SYS", [](auto& d) { d.Write("DOOR.SYS", ""); }, 1,
       "/DOOR.SYS: has 0 lines, the door reads 20: the BBS wrote it short"},
      {"APPS.TXT a link to a disk that is not there",
       [](auto& d) { fs::create_symlink("/nonexistent/APPS.TXT", d.File("APPS.TXT")); }, 1,
       "/APPS.TXT: append: a symbolic link to a file that does not exist"},
      {"no STRINGS.DAT", [](auto& d) { fs::remove(d.File("STRINGS.DAT")); }, 0,
       "/STRINGS.DAT: open: No such file or directory: the door has no texts; build it with"},
      {"a door directory every user may write to",
       [](auto& d) { fs::permissions(d.Path(), fs::perms(0777)); }, 1,
       ": Every user may write to the door directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::ScratchDirectory directory;
    directory.Write("app.cfg", kConfig);
    directory.Write("STRINGS.DAT", TestPromptFile());
    directory.Write("DOOR.SYS", TestDoorSys("GR"));
    c.spoil(directory);
    const ProgramResult result = RunToEnd({.program = SuiteProgram("tarselapp"),
                                           .arguments = {"/Cstdio"},
                                           .working_directory = directory.Path(),
                                           .environment = {},
                                           .input = "",
                                           .merge_error_into_output = false});
    fs::permissions(directory.Path(), fs::perms(0700));
    ASSERT_EQ(result.failure, "");
    EXPECT_EQ(result.exit_code, c.exit_code) << result.error;
    EXPECT_EQ(result.error.rfind("tarselapp: " + directory.Path() + c.error_line, 0), 0u)
        << result.error;
    // Nothing was filed or logged for a session that never was.
    EXPECT_FALSE(fs::is_regular_file(directory.File("APP.LOG")));
  }
}

}  // namespace
}  // namespace e2e
