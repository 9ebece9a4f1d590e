// The example door run as a sysop runs a local session: on a terminal, with a configuration file
// in its directory, the name typed at the log-in, keys typed into the key loop.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/e2e/pty_session.h"
#include "tests/e2e/run_program.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/vt_replay.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kTimeout = 10s;

class ExampleDoorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_.Write("door.cfg", "Example board\r\nSam Sysop\r\nLOCAL\r\n0\r\n");
  }

  void Start(std::vector<std::string> arguments) {
    e2e::PtySession::Options options;
    options.program = e2e::SuiteProgram("example_door");
    options.arguments = std::move(arguments);
    options.working_directory = directory_.Path();
    ASSERT_TRUE(session_.Start(options)) << session_.Error();
    ASSERT_TRUE(session_.WaitForText("Enter your name", kTimeout)) << session_.Output();
  }

  // Whether the door's last picture shows the text, on one row.
  bool Shows(std::string_view text) const { return Screen().find(text) != std::string::npos; }
  std::string Screen() const {
    test_support::VtReplay terminal;
    terminal.Feed(session_.Output());
    return terminal.AlternateText();
  }

  test_support::ScratchDirectory directory_;
  e2e::PtySession session_;
};

// With an idle limit of 0 minutes the door ends at its first wait without a key: the keys typed
// ahead are all shown first, the status line is up, and the door ends with exit code 0.
TEST_F(ExampleDoorTest, KeysAreShownAndTheIdleLimitEndsTheSession) {
  Start({"/L", "/I0"});
  // Enter takes the sysop's name; then "a", "b" and F1.
  session_.Write("\rab\x1bOP");
  std::optional<int> exit_code = session_.WaitForExit(kTimeout);
  ASSERT_TRUE(exit_code.has_value()) << session_.Output();
  EXPECT_EQ(*exit_code, 0);
  EXPECT_TRUE(Shows("Node #1")) << Screen();
  EXPECT_TRUE(Shows("Sam Sysop"));
  EXPECT_TRUE(Shows("ALT-C to Chat"));
  EXPECT_TRUE(Shows("120mins"));
  EXPECT_TRUE(Shows("Hello, Sam Sysop.")) << Screen();
  EXPECT_TRUE(Shows("Key \"a\""));
  EXPECT_TRUE(Shows("Key \"b\""));
  EXPECT_TRUE(Shows("Extended key, scan 59"));
  EXPECT_TRUE(Shows("No activity in 0 minutes - quitting!"));
}

// The sysop's Ctrl-C is a key like any other (it must not end a caller's session); "Q" ends it.
TEST_F(ExampleDoorTest, CtrlCIsAKeyAndQEndsTheDoor) {
  Start({"/L"});
  session_.Write("Tess Tester\r");
  ASSERT_TRUE(session_.WaitForText("Tess Tester", kTimeout)) << session_.Output();
  ASSERT_TRUE(session_.WaitForText("idle minutes", kTimeout)) << session_.Output();
  session_.Write("\x03");
  ASSERT_TRUE(session_.WaitForText("code 3", kTimeout)) << session_.Output();
  session_.Write("q");
  std::optional<int> exit_code = session_.WaitForExit(kTimeout);
  ASSERT_TRUE(exit_code.has_value()) << session_.Output();
  EXPECT_EQ(*exit_code, 0);
  EXPECT_TRUE(Shows("Key code 3")) << Screen();
  EXPECT_TRUE(Shows("Bye."));
}

}  // namespace
