// The applicants' data on a live board, with a caller on a socket: a file the door cannot open
// ends the call at once instead of hanging it, a filing that fails is told to the caller, the
// files are made for their owner and group alone, and the view of the applications is closed to
// callers while the view password is still the demo door's.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/e2e/remote_caller.h"
#include "tests/e2e/run_program.h"
#include "tests/e2e/test_door_sys.h"
#include "tests/e2e/test_prompt_file.h"
#include "tests/support/scratch_directory.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr char kConfig[] = "Test board\r\nSam Sysop\r\nDOOR.SYS\r\n38400\r\n";

// A door directory of its own with a caller's session on a socket.
class CallerSession {
 public:
  explicit CallerSession(std::string_view view_password = kTestPrompts[38]) {
    directory_.Write("app.cfg", kConfig);
    directory_.Write("STRINGS.DAT", TestPromptFile(view_password));
    directory_.Write("DOOR.SYS", TestDoorSys("GR"));
  }

  fs::path File(const std::string& name) const { return fs::path(directory_.Path()) / name; }
  RemoteCaller& Door() { return door_; }

  // Starts the door and takes the caller to the menu; empty on success, else the fault.
  std::string StartToTheMenu() {
    if (!door_.Start(SuiteProgram("tarselapp"), directory_.Path())) return door_.Error();
    if (!door_.WaitForScreen("[key]")) return "no intro:\n" + door_.Screen();
    door_.Type(" ");
    if (!door_.WaitForScreen("Choice:")) return "no menu:\n" + door_.Screen();
    return "";
  }

  // From the menu through the form to the key that files it; empty on success, else the fault.
  std::string FillInTheForm() {
    door_.Type("a");
    if (!door_.WaitForScreen("Apply?")) return "no apply screen:\n" + door_.Screen();
    door_.Type("\r");
    if (!door_.WaitForScreen("Name:")) return "no form:\n" + door_.Screen();
    door_.Type(FormKeys("Jane Doe"));
    if (!door_.WaitForScreen("thanks for your application")) return "no thanks:\n" + door_.Screen();
    door_.Type(" ");
    return "";
  }

  // From the menu through the password box with `password`; empty on success, else the fault.
  std::string TypeViewPassword(const std::string& password) {
    door_.Type("V");
    if (!door_.WaitForScreen("Sysop only")) return "no password box:\n" + door_.Screen();
    door_.Type(password + "\r");
    return "";
  }

  // What the door wrote on standard output and standard error.
  std::string DoorOutput() const { return directory_.Read("door-output.txt"); }

 private:
  test_support::ScratchDirectory directory_;
  RemoteCaller door_;
};

TEST(ApplicantDataTest, AFileThatIsALinkToNothingEndsTheCallAtOnceWithItsError) {
  struct Case {
    const char* what;
    const char* link;
    bool applies;              // else a wrong view password, which is logged
    const char* caller_reads;  // nullptr: only the end
    const char* sysop_reads;
  };
  const Case cases[] = {
      {"APPS.TXT, an application filed", "APPS.TXT", true,
       "Sorry, your application could not be saved. The sysop has been told.",
       "/APPS.TXT: append: file not found (runtime error 002)"},
      {"APP.LOG, a wrong view password logged", "APP.LOG", false, nullptr, "Runtime error 002 at "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CallerSession session;
    fs::create_symlink("moved/elsewhere.txt", session.File(c.link));
    ASSERT_EQ(session.StartToTheMenu(), "");
    ASSERT_EQ(c.applies ? session.FillInTheForm() : session.TypeViewPassword("wrong"), "");
    if (c.caller_reads != nullptr) {
      EXPECT_TRUE(session.Door().WaitForScreen(c.caller_reads, 5s)) << session.Door().Screen();
    }
    // Before, the door tried the two opens for ever, at full speed and deaf to the caller.
    EXPECT_EQ(session.Door().WaitForExit(10s), std::optional<int>(2));
    EXPECT_NE(session.DoorOutput().find(c.sysop_reads), std::string::npos) << session.DoorOutput();
    EXPECT_TRUE(fs::is_symlink(session.File(c.link)));
  }
}

// Nobody but the owner and the group may read what an applicant gave; a file the sysop made
// readable for all keeps its mode and is reported once.
TEST(ApplicantDataTest, NewFilesAreForTheOwnerAndGroupAnOldOneKeepsItsModeAndIsReported) {
  struct Case {
    const char* what;
    std::optional<fs::perms> apps_before;  // nothing: no APPS.TXT yet
    fs::perms apps_after;
    bool reported;
  };
  const Case cases[] = {
      {"a first application", std::nullopt, fs::perms(0640), false},
      {"an applications file readable for all", fs::perms(0644), fs::perms(0644), true},
      {"a private applications file", fs::perms(0600), fs::perms(0600), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CallerSession session;
    if (c.apps_before) {
      std::FILE* file = std::fopen(session.File("APPS.TXT").c_str(), "wb");
      ASSERT_NE(file, nullptr);
      std::fclose(file);
      fs::permissions(session.File("APPS.TXT"), *c.apps_before);
    }
    const mode_t old_umask = ::umask(022);  // a BBS's usual one; the door's child inherits it
    const std::string started = session.StartToTheMenu();
    ::umask(old_umask);
    ASSERT_EQ(started, "");
    ASSERT_EQ(session.FillInTheForm(), "");
    ASSERT_TRUE(session.Door().WaitForScreen("Choice:")) << session.Door().Screen();
    session.Door().Type("q");
    ASSERT_TRUE(session.Door().WaitForScreen("Test Board")) << session.Door().Screen();
    session.Door().Type(" ");
    EXPECT_EQ(session.Door().WaitForExit(), std::optional<int>(0));
    EXPECT_EQ(fs::status(session.File("APPS.TXT")).permissions(), c.apps_after);
    EXPECT_EQ(fs::status(session.File("APP.LOG")).permissions(), fs::perms(0640));
    const std::string output = session.DoorOutput();
    const size_t note = output.find("APPS.TXT: every user of this machine may read");
    EXPECT_EQ(note != std::string::npos, c.reported) << output;
    if (note != std::string::npos) {
      EXPECT_EQ(output.find("may read", note + 40), std::string::npos) << "reported twice";
    }
  }
}

// A sysop who copied the demo door and kept its password must not hand every caller the
// applicants' data; the right password of the sysop's own opens the view as before.
TEST(ApplicantDataTest, TheDemosViewPasswordOpensNothingForACallerAndIsReported) {
  struct Case {
    const char* password;
    const char* caller_sees;
    bool reported;
  };
  const Case cases[] = {
      {"SYSOP", "Wrong!", true},
      {"Kx7#q", "Nothing filed.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.password);
    CallerSession session(c.password);
    ASSERT_EQ(session.StartToTheMenu(), "");
    ASSERT_EQ(session.TypeViewPassword(c.password), "");
    EXPECT_TRUE(session.Door().WaitForScreen(c.caller_sees)) << session.Door().Screen();
    const std::string output = session.DoorOutput();
    EXPECT_EQ(output.find("ViewPassword is still the demo door's") != std::string::npos, c.reported)
        << output;
  }
}

}  // namespace
}  // namespace e2e
