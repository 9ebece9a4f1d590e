/*
 * Checks how the door's settings come together: ReadDoorConfig takes four lines from a text file,
 * the last three being sysop name, drop file type and rate, then the command line, and puts the
 * results in the shared Session. A bad file stops the door with exit code 1, a message on the
 * local screen and one line for both the system log and standard error. Session, console and clock
 * outlast a case, so the loops reset or preload what they compare.
 */
#include "door/door_config.h"

#include <gtest/gtest.h>

#include "door/door_session.h"
#include "tests/door/session_fixture.h"

namespace door_test {
namespace {

using door::Session;

class DoorConfigTest : public SessionTest {};

TEST_F(DoorConfigTest, ValidFilesFillTheSysopNameAndTheDropFileType) {
  struct Case {
    std::vector<std::string> lines;
    std::string line_end;
    std::string line1, first, last;
    uint8_t type;
  };
  // The type matches whatever its letter case. The name splits at its first space: "Mary Ann Lee"
  // gives "Mary" and "Ann Lee", and " Lee" an empty first name. Lines after the fourth are
  // ignored, and rate 0 passes with DOOR.SYS though the error message does not list it.
  const Case cases[] = {
      {{"My Board", "John Smith", "dorinfo.def", "38400"},
       "\r\n",
       "My Board",
       "John",
       "Smith",
       door::kDropDorinfo},
      {{"", "Mary Ann Lee", "DOOR.SYS", "0"}, "\r\n", "", "Mary", "Ann Lee", door::kDropDoorSys},
      {{"x", "Sysop", "Local", "115200"}, "\n", "x", "Sysop", "", door::kDropLocal},
      {{"x", " Lee", "LOCAL", "2400", "more", "lines"}, "\n", "x", "", "Lee", door::kDropLocal},
      {{"x", "Sysop", "door32.sys", "57600"}, "\n", "x", "Sysop", "", door::kDropDoor32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines[1] + "/" + c.lines[2]);
    WriteLines("door.cfg", c.lines, c.line_end);
    door::DoorLoadInit();
    // A one-word sysop name must clear this, not leave it.
    Session.SysopLastName = "old";
    int code = Run(door::ReadDoorConfig);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Session.ConfigLine1, c.line1);
    EXPECT_EQ(Session.SysopFirstName, c.first);
    EXPECT_EQ(Session.SysopLastName, c.last);
    EXPECT_EQ(Session.DropFileType, c.type);
  }
  EXPECT_TRUE(clock.Delays().empty());
}

TEST_F(DoorConfigTest, InvalidTypeOrRateStopsWithTheTwoLineMessage) {
  struct Case {
    std::vector<std::string> lines;
    std::string config_name;
    std::string first_line, second_line;
  };
  const std::string kTypes = "Valid types are: LOCAL, DOOR.SYS, DORINFO.DEF and DOOR32.SYS.";
  const std::string kRates = "Valid rates are: 2400, 4800, 9600, 19200, 38400, 57600, and 115200.";
  // Values are matched as text: a trailing blank spoils the type, a leading zero or blank the
  // rate. A missing third line counts as an empty type. With both wrong, as in "wildcat" and
  // "1440", the type is the one reported.
  const Case cases[] = {
      {{"b", "s", "DOOR.SYS ", "9600"},
       "door.cfg",
       "The Drop file type you specified, \"DOOR.SYS \", is not valid!",
       kTypes},
      {{"b", "s"}, "door.cfg", "The Drop file type you specified, \"\", is not valid!", kTypes},
      {{"b", "s", "wildcat", "1440"},
       "door.cfg",
       "The Drop file type you specified, \"wildcat\", is not valid!",
       kTypes},
      {{"b", "s", "door.sys", "14400"},
       "app.cfg",
       "BPS Rate in config file, \"app.cfg\", is not valid!",
       kRates},
      {{"b", "s", "LOCAL", "09600"},
       "door.cfg",
       "BPS Rate in config file, \"door.cfg\", is not valid!",
       kRates},
      {{"b", "s", "LOCAL", " 9600"},
       "door.cfg",
       "BPS Rate in config file, \"door.cfg\", is not valid!",
       kRates},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first_line);
    WriteLines(c.config_name, c.lines);
    door::DoorLoadInit();
    Session.ConfigFileName = c.config_name;
    // Wipes the previous case's message and bell, so that the rows and the single bell belong to
    // this call.
    console.GetScreen().ClearWindow();
    console.GetScreen().TakeBells();
    // The clock keeps the pauses of earlier cases, so only the growth by one is this case's.
    size_t delays_before = clock.Delays().size();

    int code = Run(door::ReadDoorConfig);

    EXPECT_EQ(code, 1);
    EXPECT_EQ(console.RowText(1), c.first_line);
    EXPECT_EQ(console.RowText(2), c.second_line);
    // The low four bits of a text attribute are the foreground colour; 12 is light red.
    EXPECT_EQ(console.GetScreen().At(1, 1).attribute & 0x0F, 12);
    EXPECT_EQ(console.GetScreen().TakeBells(), 1);
    ASSERT_EQ(clock.Delays().size(), delays_before + 1);
    EXPECT_EQ(clock.Delays().back(), 2000u);
    EXPECT_TRUE(port.calls.empty());
    // One line that names the file and its line, for the BBS's log and the system log.
    const std::string line = (std::filesystem::current_path() / c.config_name).string() + " line " +
                             (c.second_line == kTypes ? "3" : "4") + ": " + c.first_line + " " +
                             c.second_line;
    EXPECT_EQ(diagnostics.system_log.back(), line);
    EXPECT_EQ(diagnostics.standard_error.back(), line);
  }
}

TEST_F(DoorConfigTest, MissingFileIsFatalAndNamesIt) {
  Session.ConfigFileName = "app.cfg";

  int code = Run(door::ReadDoorConfig);

  EXPECT_EQ(code, 1);
  EXPECT_EQ(console.RowText(2), "HEY! Can't Load \"app.cfg\", which is the Config File!");
  EXPECT_EQ(console.GetScreen().At(1, 2).attribute & 0x0F, 12);
  // The usual cause is a door started elsewhere than in its directory: the line says so.
  const std::string line = std::filesystem::current_path().string() +
                           ": no app.cfg here: run the door in its door directory, a copy of the "
                           "demo door directory installed with it (share/bbs-sysop-suite/door)";
  EXPECT_EQ(diagnostics.system_log, std::vector<std::string>{line});
  EXPECT_EQ(diagnostics.standard_error, std::vector<std::string>{line});
}

// Without /D the directory is emptied, while a type or node that is not given stays as it was. A
// directory is upper-cased and gets a backslash unless it already ends in a separator. The node is
// kept in one byte: 300 becomes 300 - 256 = 44. "$10" is read as hexadecimal, 16, and a missing or
// unreadable number gives 0. Of repeated options the last one counts.
TEST_F(DoorConfigTest, CommandLineOptions) {
  struct Case {
    std::vector<std::string> parameters;
    std::string dir;
    uint8_t type, node;
  };
  // Before each case: directory "old\", type DOOR.SYS, node 9.
  const Case cases[] = {
      {{"/l", "/dC:\\BBS", "/n3"}, "C:\\BBS\\", door::kDropLocal, 3},
      {{"/DC:\\BBS\\"}, "C:\\BBS\\", door::kDropDoorSys, 9},
      {{"/D"}, "\\", door::kDropDoorSys, 9},
      {{"/d/srv/bbs/"}, "/SRV/BBS/", door::kDropDoorSys, 9},
      {{"/N300"}, "", door::kDropDoorSys, 44},
      {{"/Nx"}, "", door::kDropDoorSys, 0},
      {{"/N"}, "", door::kDropDoorSys, 0},
      {{"/n$10"}, "", door::kDropDoorSys, 16},
      {{"/n3", "/n5", "/dA", "/dB"}, "B\\", door::kDropDoorSys, 5},
      {{"/", "-L", "L", "/X5", "7"}, "", door::kDropDoorSys, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters[0]);
    platform::SetCommandLine(c.parameters);
    Session.DropFileDir = "old\\";
    Session.DropFileType = door::kDropDoorSys;
    Session.NodeNumber = 9;
    door::ReadCommandLine();
    EXPECT_EQ(Session.DropFileDir, c.dir);
    EXPECT_EQ(Session.DropFileType, c.type);
    EXPECT_EQ(Session.NodeNumber, c.node);
  }
}

// Unlike /D, /C and /F keep their text as typed. An option without text still counts as given:
// "/F" yields an empty string, where no /F yields no value at all, and "/n" sets NodeOption.
TEST_F(DoorConfigTest, CallerLineAndDropFilePathKeepTheirCase) {
  struct Case {
    std::vector<std::string> parameters;
    std::optional<std::string> line, drop_file;
    bool node_given;
  };
  const Case cases[] = {
      {{"/N3"}, std::nullopt, std::nullopt, true},
      {{"/Cunix:/Home/Bbs/x.sock,raw", "/f/Srv/Node1/door32.sys"},
       "unix:/Home/Bbs/x.sock,raw",
       "/Srv/Node1/door32.sys",
       false},
      {{"/cFd:3", "/Cfd:4", "/F", "/n"}, "fd:4", "", true},
      {{"/D/srv/bbs"}, std::nullopt, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters[0]);
    platform::SetCommandLine(c.parameters);
    Session.LineOption = Session.DropFileOption = "left over";
    // Starts as the opposite of what is expected, so the call has to write the flag both when it
    // is true and when it is false.
    Session.NodeOption = !c.node_given;
    door::ReadCommandLine();
    EXPECT_EQ(Session.LineOption, c.line);
    EXPECT_EQ(Session.DropFileOption, c.drop_file);
    EXPECT_EQ(Session.NodeOption, c.node_given);
  }
}

TEST_F(DoorConfigTest, TheCommandLineIsReadAfterTheFile) {
  WriteLines("door.cfg", {"b", "John Smith", "DOOR.SYS", "0"});
  // ReadDoorConfig reads the command line itself, after the file, so /L replaces the DOOR.SYS just
  // taken in.
  platform::SetCommandLine(std::vector<std::string>{"/L"});

  EXPECT_EQ(Run(door::ReadDoorConfig), 0);

  EXPECT_EQ(Session.DropFileType, door::kDropLocal);
}

}  // namespace
}  // namespace door_test
