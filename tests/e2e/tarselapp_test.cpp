// tarselapp run as the sysop runs it in a local session: on a terminal, in a door directory of
// its own, keys typed as the screens ask for them; APPS.TXT and APP.LOG compared byte for byte.
#include <gtest/gtest.h>

#include <barrier>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "tests/e2e/alternate_screen.h"
#include "tests/e2e/demo_door.h"
#include "tests/e2e/door_terminal.h"
#include "tests/e2e/run_program.h"
#include "tests/e2e/test_prompt_file.h"
#include "tests/support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kProgram = e2e::SuiteProgram("tarselapp");

constexpr char kConfig[] = "Test board\r\nSam Sysop\r\nLOCAL\r\n38400\r\n";

constexpr char kLogHeader[] =
    "tarsel application - version 2.0 by Fennick Marr\r\n"
    "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\r\n"
    "\r\n";

// The keys of a whole form with an e-mail address, from the first question to the hub.
std::string FormKeys(const std::string& real_name) {
  return real_name + "\r" + "jd\r" + "y\r" + "jane@example.org\r" + "1 Main Street\r" +
         "01/02/70\r" + "Norway\r" + "Oslo\r" + "NO\r" + "Night Owl\r" + "555-0100\r" +
         "OwlBoard\r" + "\r" + "24h\r" + "555-0101\r" + "Tern Mailer\r" + "33600\r" + "V34,V42B\r" +
         "OwlNet\r" + "\r" + "LanNet\r" + "Y\r";
}

std::string Record(const std::string& real_name) {
  return "tarsel app v2.0 by Fennick Marr\r\n"
         "~~~~~~~~~~~~~~~~~~~~~~~~~~~\r\n"
         "\r\n"
         " real name: " +
         real_name +
         "\r\n"
         " handle: jd\r\n"
         " address: 1 Main Street\r\n"
         " birthdate: 01/02/70\r\n"
         " country: Norway\r\n"
         " city: Oslo\r\n"
         " state: NO\r\n"
         " email address: jane@example.org\r\n"
         " bbs name: Night Owl\r\n"
         " bbs number: 555-0100\r\n"
         " software: OwlBoard\r\n"
         " NUP: \r\n"
         " hours: 24h\r\n"
         " mailer #: 555-0101\r\n"
         " mailer type: Tern Mailer\r\n"
         " baud: 33600\r\n"
         " modem flags: V34,V42B\r\n"
         " - nets carried\r\n"
         " OwlNet\r\n"
         " \r\n"
         " LanNet\r\n"
         " consider being a hub? Y\r\n"
         "\r\n"
         "~~~~~~~~~~~~~~~~~~~~~~~~~~\r\n";
}

class TarselappTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_.Write("app.cfg", kConfig);
    directory_.Write("STRINGS.DAT", TestPromptFile());
  }

  test_support::ScratchDirectory directory_;
};

// Logs in as `name`, passes the intro and stops at the menu. Empty on success, else the fault.
std::string LogIn(e2e::DoorTerminal& door, const std::string& name) {
  if (!door.WaitForScreen("Enter your name")) return "no log-in prompt:\n" + door.Screen();
  door.Type(name + "\r");
  if (!door.WaitForScreen("[key]")) return "no intro:\n" + door.Screen();
  door.Type(" ");
  if (!door.WaitForScreen("Choice:")) return "no menu:\n" + door.Screen();
  return "";
}

// Fills in one application with an e-mail address, from the menu to the thanks line, where the
// door waits for the key after which it files the application.
std::string FillIn(e2e::DoorTerminal& door, const std::string& real_name) {
  door.Type("a");
  if (!door.WaitForScreen("Apply?")) return "no apply question:\n" + door.Screen();
  door.Type("\r");
  if (!door.WaitForScreen("Name:")) return "no form:\n" + door.Screen();
  door.Type(FormKeys(real_name));
  if (!door.WaitForScreen("thanks for your application")) return "no thanks:\n" + door.Screen();
  return "";
}

// The key that files the application, and back to the menu.
std::string File(e2e::DoorTerminal& door) {
  door.Type(" ");
  if (!door.WaitForScreen("Choice:")) return "no menu after the form:\n" + door.Screen();
  return "";
}

std::string Apply(e2e::DoorTerminal& door, const std::string& real_name) {
  std::string fault = FillIn(door, real_name);
  return fault.empty() ? File(door) : fault;
}

// Quits from the menu through the closing screen; the exit code, or -1.
int Quit(e2e::DoorTerminal& door) {
  door.Type("q");
  if (!door.WaitForScreen("now returning you to Test Board")) return -1;
  door.Type(" ");
  return door.WaitForExit().value_or(-1);
}

TEST_F(TarselappTest, ASessionWithHelpAnApplicationAndBothPasswords) {
  e2e::DoorTerminal door;
  ASSERT_TRUE(door.Start(kProgram, directory_.Path())) << door.Error();
  // The sysop's name from app.cfg is offered at the log-in.
  ASSERT_TRUE(door.WaitForScreen("hit enter for Sam Sysop]")) << door.Screen();
  ASSERT_EQ(LogIn(door, "Jane DOE"), "");
  // The name is lower-cased for the whole session, the status line included.
  EXPECT_NE(door.Screen().find("jane doe"), std::string::npos) << door.Screen();

  door.Type("?");
  ASSERT_TRUE(door.WaitForScreen("help three")) << door.Screen();
  EXPECT_NE(door.Screen().find("help one\nhelp two\nhelp three"), std::string::npos);
  // The key that ends the help is no command here: the menu again.
  door.Type("x");
  ASSERT_TRUE(door.WaitForScreen("Choice:")) << door.Screen();

  ASSERT_EQ(Apply(door, "Jane Q. Doe"), "");

  door.Type("v");
  ASSERT_TRUE(door.WaitForScreen("Sysop only")) << door.Screen();
  door.Type("kx7#q\r");  // the right letters in another case
  ASSERT_TRUE(door.WaitForScreen("Wrong!")) << door.Screen();
  ASSERT_TRUE(door.WaitForScreen("Choice:")) << door.Screen();

  door.Type("V");
  ASSERT_TRUE(door.WaitForScreen("Sysop only")) << door.Screen();
  door.Type("Kx7#q\r");
  // The record is 27 lines: the first page pauses with the built-in prompt.
  ASSERT_TRUE(door.WaitForScreen("More? [Y/n]")) << door.Screen();
  door.Type("\r");
  // The record's last line: an empty line, then 26 "~".
  ASSERT_TRUE(door.WaitForScreen("\n\n" + std::string(26, '~') + "\n")) << door.Screen();
  door.Type(" ");
  ASSERT_TRUE(door.WaitForScreen("Choice:")) << door.Screen();

  EXPECT_EQ(Quit(door), 0) << door.Screen();
  EXPECT_EQ(directory_.Read("APPS.TXT"), Record("Jane Q. Doe"));
  EXPECT_EQ(directory_.Read("APP.LOG"), std::string(kLogHeader) +
                                            "jane doe applied\r\n"
                                            "jane doe wrong password\r\n"
                                            "jane doe viewed\r\n");
  // Neither password typed ever reached the terminal.
  EXPECT_EQ(door.Output().find("Kx7"), std::string::npos);
  EXPECT_EQ(door.Output().find("kx7"), std::string::npos);
  EXPECT_TRUE(e2e::UsedTheAlternateScreen(door.Output()));
}

// The sysop's screen is given back to the shell at the end: a start-up error shown there stays.
TEST_F(TarselappTest, AStartUpErrorStaysOnTheTerminalAfterTheEnd) {
  fs::remove(directory_.File("app.cfg"));
  e2e::DoorTerminal door;
  ASSERT_TRUE(door.Start(kProgram, directory_.Path(), {"/L"})) << door.Error();
  ASSERT_EQ(door.WaitForExit(), 1) << door.Screen();
  const std::string message = "HEY! Can't Load \"app.cfg\", which is the Config File!";
  EXPECT_NE(door.Picture().find(message), std::string::npos) << door.Picture();
  EXPECT_TRUE(e2e::UsedTheAlternateScreen(door.Output(), message + "\r\n"));
}

TEST_F(TarselappTest, AWrongPasswordAsFirstEventStartsTheLogWithTheShortHeader) {
  e2e::DoorTerminal door;
  ASSERT_TRUE(door.Start(kProgram, directory_.Path(), {"/L"})) << door.Error();
  ASSERT_EQ(LogIn(door, "Sam"), "");
  door.Type("v");
  ASSERT_TRUE(door.WaitForScreen("Sysop only")) << door.Screen();
  door.Type("guess\r");
  ASSERT_TRUE(door.WaitForScreen("Wrong!")) << door.Screen();
  ASSERT_TRUE(door.WaitForScreen("Choice:")) << door.Screen();
  door.Type("a");
  ASSERT_TRUE(door.WaitForScreen("Apply?")) << door.Screen();
  door.Type("n\r");
  ASSERT_TRUE(door.WaitForScreen("Choice:")) << door.Screen();
  EXPECT_EQ(Quit(door), 0) << door.Screen();
  EXPECT_EQ(directory_.Read("APP.LOG"),
            "tarsel application - version 2.0 by Fennick Marr\r\n"
            "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\r\n"
            "sam wrong password\r\n"
            "sam declined\r\n");
  EXPECT_FALSE(directory_.Exists("APPS.TXT"));
}

// The sysop's terminal speaks UTF-8: a name typed there with PC letters reaches the door as
// their PC bytes, shown and logged as such; an overlong é is no key, as on a caller's line.
TEST_F(TarselappTest, PcLettersTypedOnTheSysopsUtf8TerminalAreTheirPcBytes) {
  e2e::DoorTerminal door;
  ASSERT_TRUE(door.Start(kProgram, directory_.Path(), {"/L"})) << door.Error();
  ASSERT_EQ(LogIn(door, "Jos\xC3\xA9 M\xE0\x83\xA9\xC3\xBCller"), "");
  EXPECT_TRUE(door.WaitForScreen("jos\xC3\xA9 m\xC3\xBCller")) << door.Screen();  // the status line
  door.Type("a");
  ASSERT_TRUE(door.WaitForScreen("Apply?")) << door.Screen();
  door.Type("n\r");
  ASSERT_TRUE(door.WaitForScreen("Choice:")) << door.Screen();
  EXPECT_EQ(Quit(door), 0) << door.Screen();
  EXPECT_NE(directory_.Read("APP.LOG").find("jos\x82 m\x81ller declined\r\n"), std::string::npos)
      << directory_.Read("APP.LOG");
}

TEST_F(TarselappTest, WithoutAPromptFileTheCallerIsToldAndTheDoorEndsWithCode0) {
  fs::remove(directory_.File("STRINGS.DAT"));
  e2e::DoorTerminal door;
  ASSERT_TRUE(door.Start(kProgram, directory_.Path())) << door.Error();
  ASSERT_TRUE(door.WaitForScreen("Enter your name")) << door.Screen();
  door.Type("\r");
  ASSERT_EQ(door.WaitForExit(), 0) << door.Screen();
  EXPECT_NE(door.Picture().find("CRITICAL ERROR: \"STRINGS.DAT\" not found! Inform the sysop!"),
            std::string::npos)
      << door.Picture();
  EXPECT_FALSE(directory_.Exists("APP.LOG"));
}

TEST_F(TarselappTest, EightNodesFilingAtOnceLeaveEveryRecordAndLogLineWhole) {
  constexpr int kNodes = 8;
  constexpr int kApplications = 5;
  // Every round, all nodes wait at the thanks line and then file at the same moment, so that
  // they also meet the missing files together.
  std::barrier round(kNodes);
  auto run_node = [&](int node) -> std::string {
    e2e::DoorTerminal door;
    std::string fault = door.Start(kProgram, directory_.Path()) ? "" : door.Error();
    if (fault.empty()) fault = LogIn(door, "Node" + std::to_string(node));
    for (int n = 0; fault.empty() && n < kApplications; ++n) {
      fault = FillIn(door, "node " + std::to_string(node) + " application " + std::to_string(n));
      if (!fault.empty()) break;
      round.arrive_and_wait();
      fault = File(door);
    }
    if (!fault.empty()) {
      round.arrive_and_drop();  // the others go on without this node
      return "node " + std::to_string(node) + ": " + fault;
    }
    return Quit(door) == 0 ? "" : "node " + std::to_string(node) + ": no clean end";
  };
  std::vector<std::future<std::string>> nodes;
  for (int node = 0; node < kNodes; ++node) {
    nodes.push_back(std::async(std::launch::async, run_node, node));
  }
  for (auto& node : nodes) EXPECT_EQ(node.get(), "");

  // The applications file is whole records only, each node's in its own order.
  std::string apps = directory_.Read("APPS.TXT");
  std::vector<int> next(kNodes, 0);
  int records = 0;
  for (size_t at = 0; at < apps.size();) {
    bool matched = false;
    for (int node = 0; node < kNodes && !matched; ++node) {
      if (next[node] == kApplications) continue;
      std::string record =
          Record("node " + std::to_string(node) + " application " + std::to_string(next[node]));
      if (apps.compare(at, record.size(), record) == 0) {
        at += record.size();
        ++next[node];
        ++records;
        matched = true;
      }
    }
    ASSERT_TRUE(matched) << "no whole record at byte " << at << ":\n" << apps.substr(at, 400);
  }
  EXPECT_EQ(records, kNodes * kApplications);

  // One header, then one whole line per application.
  std::string log = directory_.Read("APP.LOG");
  ASSERT_EQ(log.rfind(kLogHeader, 0), 0u) << log;
  std::vector<int> lines_of(kNodes, 0);
  std::string rest = log.substr(std::string(kLogHeader).size());
  int lines = 0;
  for (size_t at = 0; at < rest.size();) {
    size_t end = rest.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << rest.substr(at);
    std::string line = rest.substr(at, end - at);
    ASSERT_EQ(line.size(), std::string("node0 applied").size()) << line;
    ASSERT_EQ(line.substr(0, 4) + line.substr(5), "node applied") << line;
    ++lines_of[line[4] - '0'];
    ++lines;
    at = end + 2;
  }
  EXPECT_EQ(lines, kNodes * kApplications);
  for (int count : lines_of) EXPECT_EQ(count, kApplications);
}

TEST_F(TarselappTest, TheDemoDoorDirectoryRunsAsItIs) {
  // The demo as `make run` uses it, in a copy of its own.
  const fs::path demo = fs::path(__FILE__).parent_path().parent_path().parent_path() / "demo/door";
  fs::remove(directory_.File("app.cfg"));
  fs::remove(directory_.File("STRINGS.DAT"));
  fs::copy(demo, directory_.Path(), fs::copy_options::recursive);
  e2e::DoorTerminal door;
  ASSERT_TRUE(door.Start(kProgram, directory_.Path())) << door.Error();
  EXPECT_EQ(e2e::VisitDemoDoor(door), "");
}

}  // namespace
