/*
 * Checks what NoteApplicantPrivacy reports for a table of view passwords and APPS.TXT modes. Each
 * case prepares the file and the password, runs the check under a recorder of its own, and
 * compares the reported lines by number, order and the name each contains.
 */
#include "appdoor/applicant_privacy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "appdoor/prompt_record.h"
#include "tests/appdoor/door_fixture.h"
#include "tests/support/recorded_diagnostics.h"

namespace appdoor {
namespace {

namespace fs = std::filesystem;

using ApplicantPrivacyTest = DoorFixture;

TEST_F(ApplicantPrivacyTest, TheSysopHearsOfTheDemoPasswordAndOfApplicationsAnybodyMayRead) {
  struct Case {
    const char* what;
    const char* password;
    int apps_mode;                         // -1: no APPS.TXT
    std::vector<std::string> lines_about;  // what each line reported names, in order
  };
  // The read bit for others decides: 0640 gives it to the group and stays quiet, 0604 gives it to
  // others but not the group and is reported.
  const Case cases[] = {
      {"a password of the sysop's, no applications", "Kx7#q", -1, {}},
      {"a private applications file", "Kx7#q", 0640, {}},
      {"an applications file anybody may read", "Kx7#q", 0644, {"APPS.TXT"}},
      {"the demo's password", "SYSOP", 0600, {"ViewPassword"}},
      {"both", "SYSOP", 0604, {"ViewPassword", "APPS.TXT"}},
      {"the demo's password in another case is the sysop's own", "sysop", -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one directory, so a file left by the case before would spoil one that wants
    // none.
    fs::remove(dir_.File("APPS.TXT"));
    if (c.apps_mode >= 0) {
      Put("APPS.TXT", "x\r\n");
      fs::permissions(dir_.File("APPS.TXT"), fs::perms(c.apps_mode));
    }
    Prompts.ViewPassword.Assign(c.password);
    test_support::RecordedDiagnostics diagnostics;
    NoteApplicantPrivacy();
    // Stops here on a wrong count, since the loop below indexes the log by the expected lines.
    ASSERT_EQ(diagnostics.system_log.size(), c.lines_about.size());
    EXPECT_EQ(diagnostics.standard_error, diagnostics.system_log);
    for (size_t i = 0; i < c.lines_about.size(); ++i) {
      EXPECT_NE(diagnostics.system_log[i].find(c.lines_about[i]), std::string::npos)
          << diagnostics.system_log[i];
    }
  }
}

}  // namespace
}  // namespace appdoor
