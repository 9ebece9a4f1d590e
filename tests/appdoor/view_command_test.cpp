/*
 * Plays typed keys into the view command and checks what it leaves behind: screen rows, APP.LOG,
 * the clock's pauses and the session's more prompt. Keys are queued before Run, which takes them
 * as the password and then as the answer to what it shows. The count of wrong passwords goes with
 * the ViewCommand object, so a test chooses between a fresh object per call and one kept over
 * several calls.
 */
#include "appdoor/view_command.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "appdoor/prompt_record.h"
#include "door/door_session.h"
#include "door/line/port.h"
#include "tests/appdoor/door_fixture.h"
#include "tests/support/fake_port.h"

namespace appdoor {
namespace {

using ViewCommandTest = DoorFixture;

// The log's opening when its first entry is a refusal; when the first entry is a view, a blank
// line follows these two.
constexpr char kShortHeader[] =
    "tarsel application - version 2.0 by Fennick Marr\r\n"
    "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\r\n";

TEST_F(ViewCommandTest, AWrongPasswordIsShownAndLoggedButNeverItsText) {
  // The stored password is Kx7#q: another case, another length and nothing at all are all wrong.
  const char* wrong_passwords[] = {"Kx7#Q", "Kx7#qq", "Kx7#", ""};
  std::string log = kShortHeader;
  for (const char* typed : wrong_passwords) {
    SCOPED_TRACE(typed);
    Type(std::string(typed) + "\r");
    // A fresh object each time, so that the fourth refusal is due to the password alone and not to
    // the lock after three.
    ViewCommand().Run();
    log += "jane doe wrong password\r\n";
    EXPECT_EQ(Get("APP.LOG"), log);
    EXPECT_EQ(Row(9), std::string(24, ' ') + "Sysop only");
    // The field is 27 wide after its leading space: six typed characters give six stars and 21
    // blanks before the closing bar.
    EXPECT_EQ(Row(11).substr(20), "\xB3 " + std::string(strlen(typed), '*') +
                                      std::string(27 - strlen(typed), ' ') + "\xB3");
    EXPECT_EQ(Row(13), std::string(20, ' ') + "Wrong!");
    // An empty text would be found at position 0 of any screen, and the copy below needs three
    // characters to read.
    if (*typed != '\0') {
      EXPECT_EQ(ScreenText().find(std::string(typed, 3)), std::string::npos);
    }
    EXPECT_EQ(clock_.Delays().back(), 2000u);
  }
  EXPECT_FALSE(Exists("APPS.TXT"));
}

TEST_F(ViewCommandTest, TheRightPasswordWithoutApplicationsLogsNothing) {
  Type("Kx7#q\r");
  Type("x");
  ViewCommand().Run();
  EXPECT_EQ(Row(1), "Nothing filed.");
  EXPECT_EQ(Row(2), "[key]");
  EXPECT_EQ(clock_.Delays(), std::vector<uint32_t>({800}));
  EXPECT_FALSE(Exists("APP.LOG"));
  EXPECT_TRUE(door::Session.MorePromptText.empty());
}

TEST_F(ViewCommandTest, TheRightPasswordShowsTheFileThenSetsTheMorePrompt) {
  Put("APPS.TXT", "first filed\r\nsecond line\r\n");
  Type("Kx7#q\r");
  TypeAt(1000, "x");  // after the display, which takes the keys typed meanwhile
  ViewCommand().Run();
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
  Prompts.ViewPassword.Assign("");
  Type("\rx");
  ViewCommand().Run();
  EXPECT_EQ(Row(1), "Nothing filed.");
  EXPECT_FALSE(Exists("APP.LOG"));
}

TEST_F(ViewCommandTest, TheViewClosesAfterThreeWrongPasswordsAndToCallersOnTheDemoPassword) {
  struct Case {
    const char* what;
    const char* stored;
    bool caller_on_a_line;
    std::vector<std::string> typed;  // the last one is the right password
    bool opens;
  };
  const Case cases[] = {
      {"two wrong, then the right one", "Kx7#q", false, {"a", "b", "Kx7#q"}, true},
      {"three wrong, then the right one", "Kx7#q", false, {"a", "b", "c", "Kx7#q"}, false},
      {"three wrong from a caller", "Kx7#q", true, {"a", "b", "c", "Kx7#q"}, false},
      {"the right one from a caller", "Kx7#q", true, {"Kx7#q"}, true},
      {"the demo's password at the keyboard", "SYSOP", false, {"SYSOP"}, true},
      {"the demo's password from a caller", "SYSOP", true, {"SYSOP"}, false},
  };
  test_support::FakePort port;
  door::InstallPort(&port);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dir_.File("APP.LOG"));
    door::Session.LocalMode = !c.caller_on_a_line;
    Prompts.ViewPassword.Assign(c.stored);
    ViewCommand view;  // one call
    for (const std::string& typed : c.typed) {
      Type(typed + "\r");
      // Comparing addresses works because the loop takes references into c.typed. A refused case
      // gets no extra key, which could be left over for the next password.
      if (&typed == &c.typed.back() && c.opens) Type("x");  // the key after "Nothing filed."
      view.Run();
    }
    // Three wrong, then the right one: 4 - 0 = 4 refusals, the right password among them. Two
    // wrong, then the right one: 3 - 1 = 2.
    const size_t refused = c.typed.size() - (c.opens ? 1 : 0);
    const std::string log = Get("APP.LOG");
    size_t logged = 0;
    for (size_t at = log.find(" wrong password"); at != std::string::npos;
         at = log.find(" wrong password", at + 1)) {
      ++logged;
    }
    EXPECT_EQ(logged, refused) << log;
    EXPECT_EQ(Row(1) == "Nothing filed.", c.opens) << Row(1);
  }
  // The port is a local of this test and must be taken out before it is destroyed.
  door::InstallPort(nullptr);
  door::Session.LocalMode = true;

  // The next call starts afresh: the lock is the call's, not the door's.
  Prompts.ViewPassword.Assign("Kx7#q");
  Type("Kx7#q\rx");
  ViewCommand().Run();
  EXPECT_EQ(Row(1), "Nothing filed.");
}

}  // namespace
}  // namespace appdoor
