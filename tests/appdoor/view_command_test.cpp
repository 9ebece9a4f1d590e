/*
 * Runs ViewApplications on scripted keys and checks the screen, the log and the pauses it leaves.
 * A wrong password is logged and shows no applications; the right one leads to the file, and the
 * view is logged only when there is a file to show. The stored password comes from the fixture's
 * prompt record.
 */
#include "appdoor/view_command.h"

#include <gtest/gtest.h>

#include <cstring>

#include "appdoor/prompt_record.h"
#include "door/door_session.h"
#include "tests/appdoor/door_fixture.h"

namespace appdoor {
namespace {

using ViewCommandTest = DoorFixture;

// The log's beginning when a wrong password creates it. A first entry for a view has a blank line
// after this header.
constexpr char kShortHeader[] =
    "tarsel application - version 2.0 by Fennick Marr\r\n"
    "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\r\n";

TEST_F(ViewCommandTest, AWrongPasswordIsShownAndLoggedButNeverItsText) {
  // The stored password is Kx7#q: another case, another length and nothing at all are all wrong.
  const char* wrong_passwords[] = {"Kx7#Q", "Kx7#qq", "Kx7#", ""};
  // The log stays in place between the tries, so the header is expected once and each try adds one
  // line.
  std::string log = kShortHeader;
  for (const char* typed : wrong_passwords) {
    SCOPED_TRACE(typed);
    Type(std::string(typed) + "\r");
    ViewApplications();
    log += "jane doe wrong password\r\n";
    EXPECT_EQ(Get("APP.LOG"), log);
    EXPECT_EQ(Row(9), std::string(24, ' ') + "Sysop only");
    // The input field starts after 20 columns and shows one asterisk per typed character, padded
    // to 27: "Kx7#" gives 4 asterisks and 23 blanks.
    EXPECT_EQ(Row(11).substr(20), "\xB3 " + std::string(strlen(typed), '*') +
                                      std::string(27 - strlen(typed), ' ') + "\xB3");
    EXPECT_EQ(Row(13), std::string(20, ' ') + "Wrong!");
    // The first three typed characters must not appear anywhere on the screen. The empty try has
    // none to look for.
    if (*typed != '\0') {
      EXPECT_EQ(ScreenText().find(std::string(typed, 3)), std::string::npos);
    }
    EXPECT_EQ(clock_.Delays().back(), 2000u);
  }
  EXPECT_FALSE(Exists("APPS.TXT"));
}

TEST_F(ViewCommandTest, TheRightPasswordWithoutApplicationsLogsNothing) {
  Type("Kx7#q\r");
  // Answers the key prompt that follows the message about no applications.
  Type("x");
  ViewApplications();
  EXPECT_EQ(Row(1), "Nothing filed.");
  EXPECT_EQ(Row(2), "[key]");
  // The 800 ms pause is the only one; the 2000 ms of a wrong password must not occur.
  EXPECT_EQ(clock_.Delays(), std::vector<uint32_t>({800}));
  EXPECT_FALSE(Exists("APP.LOG"));
  EXPECT_TRUE(door::Session.MorePromptText.empty());
}

TEST_F(ViewCommandTest, TheRightPasswordShowsTheFileThenSetsTheMorePrompt) {
  Put("APPS.TXT", "first filed\r\nsecond line\r\n");
  Type("Kx7#q\r");
  TypeAt(1000, "x");  // after the display, which takes the keys typed meanwhile
  ViewApplications();
  EXPECT_EQ(Row(1), "first filed");
  EXPECT_EQ(Row(2), "second line");
  EXPECT_EQ(door::Session.MorePromptText, "|09More (n stops)");
  EXPECT_EQ(Get("APP.LOG"),
            "tarsel application - version 2.0 by Fennick Marr\r\n"
            "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\r\n"
            "\r\n"
            "jane doe viewed\r\n");
}

TEST_F(ViewCommandTest, AnEmptyStoredPasswordIsMatchedByEnterAlone) {
  // Changes the global record for this test; the next SetUp puts the password back.
  Prompts.ViewPassword.Assign("");
  Type("\rx");
  ViewApplications();
  EXPECT_EQ(Row(1), "Nothing filed.");
  EXPECT_FALSE(Exists("APP.LOG"));
}

}  // namespace
}  // namespace appdoor
