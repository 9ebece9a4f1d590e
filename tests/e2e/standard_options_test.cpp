// --help and --version of every program of the suite, as a packager's script or a sysop at the
// shell asks for them: answered on standard output with exit code 0, before the program looks at
// its console or a file, so that nothing appears in the current directory or the monitor
// directory, whatever else the command line holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/run_program.h"
#include "tests/support/scratch_directory.h"

namespace e2e {
namespace {

struct ProgramCase {
  std::string program;
  std::vector<std::string> after;      // parameters behind the option, which are not looked at
  std::vector<std::string> mentioned;  // what the help must name: every option, or the files
};

TEST(StandardOptionsTest, HelpAndVersionAnswerOnStandardOutputAndTouchNothing) {
  const ProgramCase cases[] = {
      {"tarselapp",
       {"/L", "/W1"},
       {"/L", "/N<node>", "/D<directory>", "/F<path>", "/C<line>", "/W ", "/W<node>", "fd:<n>",
        "stdio", "tcp:<host>:<port>", "listen:<port>", "unix:<path>", ",raw", ",telnet", ",utf8"}},
      {"plovaedit", {}, {"PLOVA1.DAT", "PLOVA2.DAT", "PLOVA.TXT"}},
      {"kromat", {"in.txt", "out.txt"}, {"/pcb ", "/pcb- ", "/wc ", "/pipe ", "/ansi ", "/? "}},
      {"stringsdat", {"build", "a", "b"}, {"build ", "dump "}},
  };
  for (const ProgramCase& c : cases) {
    for (const std::string option : {"--help", "--version"}) {
      SCOPED_TRACE(c.program + " " + option);
      test_support::ScratchDirectory directory;
      ProgramRequest request;
      request.program = SuiteProgram(c.program);
      request.arguments = {option};
      request.arguments.insert(request.arguments.end(), c.after.begin(), c.after.end());
      request.working_directory = directory.Path();
      // Where a door would make its monitor directory.
      request.environment = {{"DOOR_MONITOR_DIR", directory.File("monitor")},
                             {"XDG_RUNTIME_DIR", directory.Path()}};
      const ProgramResult result = RunToEnd(request);
      ASSERT_EQ(result.failure, "");
      EXPECT_EQ(result.exit_code, 0);
      EXPECT_EQ(result.error, "");
      EXPECT_TRUE(directory.Entries().empty());
      if (option == "--version") {
        EXPECT_EQ(result.output, c.program + " " SUITE_VERSION "\n");
        continue;
      }
      EXPECT_TRUE(result.output.starts_with("usage: " + c.program)) << result.output;
      EXPECT_TRUE(result.output.ends_with("See man " + c.program + " for the whole manual.\n"))
          << result.output;
      for (const std::string& part : c.mentioned) {
        EXPECT_NE(result.output.find(part), std::string::npos) << part << "\n" << result.output;
      }
      for (const std::string standard : {"  --help ", "  --version "}) {
        EXPECT_NE(result.output.find(standard), std::string::npos) << result.output;
      }
    }
  }
}

}  // namespace
}  // namespace e2e
