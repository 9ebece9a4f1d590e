// The programs that show a screen and wait for keys at it, started without a terminal (a script,
// a cron job, a pipe): they say so on standard error and end with exit code 1 before they create
// a file. A door whose caller is on a line needs none (the BBS tests run it so).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/run_program.h"
#include "tests/e2e/test_prompt_file.h"
#include "tests/support/scratch_directory.h"

namespace e2e {
namespace {

struct Case {
  std::string what;
  std::string program;
  std::vector<std::string> arguments;
  std::string drop_file_type;  // for a door directory; empty: the editor's empty directory
  std::string line;            // on standard error
};

TEST(WithoutTerminalTest, TheFullScreenProgramsEndWithExitCode1AndCreateNothing) {
  const std::string kDoorLine =
      "tarselapp: a local session needs a terminal: standard input and standard output must both "
      "be one\n";
  const Case cases[] = {
      {"the editor",
       "plovaedit",
       {},
       "",
       "plovaedit: needs a terminal: standard input and standard output must both be one\n"},
      {"a local session by /L", "tarselapp", {"/L"}, "DOOR.SYS", kDoorLine},
      {"a local session by app.cfg", "tarselapp", {}, "LOCAL", kDoorLine},
  };
  for (const Case& c : cases) {
    for (const std::string input : {"", "\r\r"}) {
      SCOPED_TRACE(c.what + (input.empty() ? ", no keys" : ", keys on a pipe"));
      test_support::ScratchDirectory directory;
      if (!c.drop_file_type.empty()) {
        directory.Write("app.cfg", "Test board\r\nSam Sysop\r\n" + c.drop_file_type + "\r\n0\r\n");
        directory.Write("STRINGS.DAT", TestPromptFile());
      }
      const std::vector<std::string> entries = directory.Entries();
      ProgramRequest request;
      request.program = SuiteProgram(c.program);
      request.arguments = c.arguments;
      request.working_directory = directory.Path();
      request.environment = {{"DOOR_MONITOR_DIR", directory.File("monitor")}};
      request.input = input;
      const ProgramResult result = RunToEnd(request);
      ASSERT_EQ(result.failure, "");
      EXPECT_EQ(result.exit_code, 1);
      EXPECT_EQ(result.error, c.line);
      EXPECT_EQ(result.output, "");
      EXPECT_EQ(directory.Entries(), entries);
    }
  }
}

}  // namespace
}  // namespace e2e
