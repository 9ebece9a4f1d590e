#include "appdoor/application_form.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "appdoor/application.h"
#include "appdoor/prompt_file.h"
#include "door/door_session.h"
#include "platform/files/program_exit.h"
#include "tests/appdoor/door_fixture.h"
#include "tests/support/recorded_diagnostics.h"

namespace appdoor {
namespace {

namespace fs = std::filesystem;
using ApplicationFormTest = DoorFixture;

// The log as a first application leaves it.
constexpr char kLogHeader[] =
    "tarsel application - version 2.0 by Fennick Marr\r\n"
    "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\r\n"
    "\r\n";

// Answers longer than their fields are typed to show each layout's widths.
constexpr char kWithEmailKeys[] =
    "\r"  // apply: Enter alone is Yes
    "Jane Q. Doe\r"
    "jd\r"
    "y\r"  // has an e-mail address
    "jane@example.org\r"
    "1 Main Street\r"
    "01/02/70\r"
    "Norway\r"
    "Oslo\r"
    "NOR\r"  // the state keeps 2
    "Night Owl\r"
    "555-0100\r"
    "OwlBoard Pro X\r"  // 12 of 14
    "s3cret\r"
    "24h\r"
    "555-0101\r"
    "Tern Mailer Deluxe 2000\r"  // 20 of 23
    "33600\r"
    "V34,V42B,XA\r"  // 10 of 11
    "OwlNet\r"
    "\r"
    "LanNet 2:3/4\r"
    "Y\r"
    "x";  // the key after the thanks line

constexpr char kWithEmailRecord[] =
    "tarsel app v2.0 by Fennick Marr\r\n"
    "~~~~~~~~~~~~~~~~~~~~~~~~~~~\r\n"
    "\r\n"
    " real name: Jane Q. Doe\r\n"
    " handle: jd\r\n"
    " address: 1 Main Street\r\n"
    " birthdate: 01/02/70\r\n"
    " country: Norway\r\n"
    " city: Oslo\r\n"
    " state: NO\r\n"
    " email address: jane@example.org\r\n"
    " bbs name: Night Owl\r\n"
    " bbs number: 555-0100\r\n"
    " software: OwlBoard Pro\r\n"
    " NUP: s3cret\r\n"
    " hours: 24h\r\n"
    " mailer #: 555-0101\r\n"
    " mailer type: Tern Mailer Deluxe 2\r\n"
    " baud: 33600\r\n"
    " modem flags: V34,V42B,X\r\n"
    " - nets carried\r\n"
    " OwlNet\r\n"
    " \r\n"
    " LanNet 2:3/4\r\n"
    " consider being a hub? Y\r\n"
    "\r\n"
    "~~~~~~~~~~~~~~~~~~~~~~~~~~\r\n";

constexpr char kWithoutEmailKeys[] =
    "y\r"
    "Jim\r"
    "jimbo\r"
    "n\r"  // no e-mail address: the question is skipped
    "2 Elm Road\r"
    "12/31/99\r"
    "Sweden\r"
    "Lund\r"
    "SK\r"
    "Elm BBS\r"
    "555-0200\r"
    "OwlBoard Pro X\r"  // 9 of 14
    "\r"
    "12\r"
    "\r"
    "Tern Mailer Deluxe 2000\r"  // 14 of 23
    "2400\r"
    "V34,V42B,XA\r"  // 8 of 11
    "\r\r\r"
    "ny\r";  // one character only; no key after the thanks line

constexpr char kWithoutEmailRecord[] =
    "tarsel app v2.0 by Fennick Marr\r\n"
    "~~~~~~~~~~~~~~~~~~~~~~~~~~~\r\n"
    "\r\n"
    " real name: Jim\r\n"
    " handle: jimbo\r\n"
    " address: 2 Elm Road\r\n"
    " birthdate: 12/31/99\r\n"
    " country: Sweden\r\n"
    " city: Lund\r\n"
    " state: SK\r\n"
    " email address: jane@example.org\r\n"  // kept from the application before
    " bbs name: Elm BBS\r\n"
    " bbs number: 555-0200\r\n"
    " software: OwlBoard \r\n"
    " NUP: \r\n"
    " hours: 12\r\n"
    " mailer #: \r\n"
    " mailer type: Tern Mailer De\r\n"
    " baud: 2400\r\n"
    " modem flags: V34,V42B\r\n"
    " - nets carried\r\n"
    " \r\n"
    " \r\n"
    " \r\n"
    " consider being a hub? n\r\n"
    "\r\n"
    "~~~~~~~~~~~~~~~~~~~~~~~~~~\r\n";

TEST_F(ApplicationFormTest, BothLayoutsFileTheirRecordsByteForByte) {
  Type(kWithEmailKeys);
  RunApplication();
  EXPECT_EQ(Get("APPS.TXT"), kWithEmailRecord);
  // The form's wait, then the key after the thanks line.
  EXPECT_EQ(clock_.Delays(), std::vector<uint32_t>({1000}));
  EXPECT_TRUE(console_.Keys().Exhausted());

  Type(kWithoutEmailKeys);
  RunApplication();
  EXPECT_EQ(Get("APPS.TXT"), std::string(kWithEmailRecord) + kWithoutEmailRecord);
  EXPECT_EQ(clock_.Delays(), std::vector<uint32_t>({1000, 1000, 800}));
  EXPECT_EQ(Get("APP.LOG"),
            std::string(kLogHeader) + "jane doe applied\r\n" + "jane doe applied\r\n");
}

TEST_F(ApplicationFormTest, WithoutEmailTheFormMovesUpOneRow) {
  Put("apply.ans", "");
  Put("main.ans", "");
  Type(kWithoutEmailKeys);
  RunApplication();
  struct Expected {
    int row;
    std::string text;
  };
  const Expected rows[] = {
      {1, "Name: Jim"},
      {2, "Handle: jimbo"},
      {3, "Email?  No!"},
      {4, "Address: 2 Elm Road"},
      {7, "City: Lund            St: SK"},
      {10, "Soft: OwlBoard"},
      {17, "Nets"},
      {18, "Net:"},
      {21, "Hub: n"},
      {22, "Done."},
      // The name is written on the local screen only, at column 29.
      {23, "thanks for your application jane doe"},
  };
  for (const Expected& e : rows) EXPECT_EQ(Row(e.row), e.text) << "row " << e.row;
  EXPECT_NE(Get("APPS.TXT").find(" email address: \r\n"), std::string::npos);
}

// The demo door's own prompts and screens leave every field its whole width, for an ANSI caller
// (every question at its place) and for a plain-text caller (where nothing is placed and each
// field follows its question on the line).
TEST_F(ApplicationFormTest, TheDemoPromptsLeaveEveryFieldItsWholeWidth) {
  const fs::path demo = fs::path(SUITE_SOURCE_DIR) / "demo/door";
  for (const char* name : {"STRINGS.DAT", "apply.ans", "apply.asc", "main.ans", "main.asc"}) {
    fs::copy_file(demo / name, dir_.File(name), fs::copy_options::overwrite_existing);
  }
  LoadPrompts();
  const std::string overlong(60, 'w');
  const std::string answer = overlong + "\r";
  struct Field {
    const char* name;
    const std::string* text;
    size_t width_with_email, width_without;
  };
  const Field fields[] = {
      {"real name", &Answers.RealName, 25, 25},
      {"handle", &Answers.Handle, 20, 20},
      {"address", &Answers.Address, 25, 25},
      {"birthdate", &Answers.Birthdate, 8, 8},
      {"country", &Answers.Country, 12, 12},
      {"city", &Answers.City, 15, 15},
      {"state", &Answers.State, 2, 2},
      {"bbs name", &Answers.BbsName, 20, 20},
      {"bbs number", &Answers.BbsNumber, 12, 12},
      {"software", &Answers.Software, 12, 9},
      {"nup", &Answers.Nup, 15, 15},
      {"hours", &Answers.Hours, 6, 6},
      {"mailer #", &Answers.MailerNumber, 12, 12},
      {"mailer", &Answers.MailerType, 20, 14},
      {"baud", &Answers.Baud, 5, 5},
      {"flags", &Answers.ModemFlags, 10, 8},
      {"net 1", &Answers.Nets[0], 50, 50},
      {"net 2", &Answers.Nets[1], 50, 50},
      {"net 3", &Answers.Nets[2], 50, 50},
      {"hub", &Answers.Hub, 1, 1},
  };
  for (const bool ansi : {true, false}) {
    for (const bool email : {true, false}) {
      SCOPED_TRACE(std::string(ansi ? "ANSI" : "plain text") + (email ? ", e-mail" : ""));
      door::Session.Graphics = ansi;
      door::Session.GraphicsLevel = ansi ? 3 : 1;
      Answers = Application{};
      std::string keys = answer + answer + (email ? "y\r" + answer : "n\r");
      for (size_t i = 2; i < std::size(fields); ++i) keys += answer;
      if (email) keys += "x";
      // Each part once its screen is up: a display takes the keys typed while it is shown.
      const uint64_t now = clock_.MonotonicMs();
      TypeAt(now + 1, "\r");
      TypeAt(now + 2, keys);
      RunApplication();
      ASSERT_TRUE(console_.Keys().Exhausted());
      for (const Field& field : fields) {
        EXPECT_EQ(field.text->size(), email ? field.width_with_email : field.width_without)
            << field.name;
      }
      if (email) {
        EXPECT_EQ(Answers.Email.size(), 25u);
      }
    }
  }
}

TEST_F(ApplicationFormTest, NoOnTheApplyScreenOnlyLogsTheDecline) {
  Type("n\r");
  RunApplication();
  EXPECT_FALSE(Exists("APPS.TXT"));
  EXPECT_EQ(Get("APP.LOG"), std::string(kLogHeader) + "jane doe declined\r\n");
  EXPECT_FALSE(Answers.WantsToApply);
}

TEST_F(ApplicationFormTest, ARecordGoesWhereACtrlZEndedTheFile) {
  Put("APPS.TXT", "earlier\r\n\x1A");
  Type(kWithEmailKeys);
  RunApplication();
  EXPECT_EQ(Get("APPS.TXT"), std::string("earlier\r\n") + kWithEmailRecord);
}

// A file the door cannot append to: a symbolic link to a place that does not exist, as a moved
// file or a disk that is not mounted leaves it (and a failure that root meets too).
TEST_F(ApplicationFormTest, AFilingThatFailsIsToldToTheCallerAndTheSysopAndEndsTheProgram) {
  struct Case {
    const char* what;
    const char* unusable;
    const char* caller_line;
    const char* sysop_line;
    const char* apps_after;  // nullptr: a link to nothing still
  };
  const Case cases[] = {
      {"the applications file", "APPS.TXT", "Sorry, your application could not be saved.",
       "APPS.TXT: append: a symbolic link to a file that does not exist (runtime error 002): the "
       "application of jane doe is lost",
       nullptr},
      {"the log", "APP.LOG", "Your application was saved, but not logged.",
       "APP.LOG: append: a symbolic link to a file that does not exist (runtime error 002): the "
       "application of jane doe was filed, its log line is missing",
       kWithEmailRecord},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(dir_.File("APPS.TXT"));
    fs::remove(dir_.File("APP.LOG"));
    fs::create_symlink("moved/away.txt", dir_.File(c.unusable));
    test_support::RecordedDiagnostics diagnostics;
    Type(kWithEmailKeys);
    EXPECT_EQ(platform::RunProgram(RunApplication), 2);
    EXPECT_NE(ScreenText().find(c.caller_line), std::string::npos) << ScreenText();
    EXPECT_NE(ScreenText().find("The sysop has been told."), std::string::npos);
    ASSERT_EQ(diagnostics.system_log.size(), 1u);
    EXPECT_EQ(diagnostics.system_log[0], c.sysop_line);
    EXPECT_EQ(diagnostics.standard_error, diagnostics.system_log);
    if (c.apps_after != nullptr) {
      EXPECT_EQ(Get("APPS.TXT"), c.apps_after);
    } else {
      EXPECT_TRUE(fs::is_symlink(dir_.File("APPS.TXT")));
      EXPECT_FALSE(fs::exists(dir_.File("APPS.TXT")));
    }
    EXPECT_TRUE(fs::is_symlink(dir_.File(c.unusable)));
  }
}

}  // namespace
}  // namespace appdoor
