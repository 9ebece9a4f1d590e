/*
 * Writes drop files of the different kinds, runs the drop-file step over them and checks the
 * session record, the exit code and the reports. ReadAs selects the kind and returns what Run
 * gives: 0 when the step came back, 1 when it stopped the program. The record is global and keeps
 * its values from one case to the next, so the loops set again the fields whose old value could
 * hide a mistake. Tests of /D, /F, /N and /C call ReadCommandLine before ReadAs, because the step
 * finds these options in the record. The local log-in reads queued keys in place of a file, and
 * looks at the first parameter itself.
 */
#include "door/drop_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "door/door_config.h"
#include "door/door_session.h"
#include "tests/door/session_fixture.h"

namespace door_test {
namespace {

using door::Session;

class DropFileTest : public SessionTest {
 protected:
  // The record as DoorStart hands it to the drop-file step.
  void SetUp() override {
    // The common set-up goes first, so that the values below stand over whatever it leaves.
    SessionTest::SetUp();
    Session.NodeNumber = 1;
    Session.PortNumber = 0;
    // Local until the file says otherwise: a drop file with a usable port has to turn this off.
    Session.LocalMode = true;
  }

  // Reads the drop file of the type as DoorStart does; the exit code when it stopped the program.
  int ReadAs(uint8_t type) {
    // The step takes no argument; this field alone tells it which format to read.
    Session.DropFileType = type;
    return Run(door::ReadDropFile);
  }
};

TEST_F(DropFileTest, DoorSysPortLine) {
  struct Case {
    std::string line;
    int16_t port;
    bool local;
  };
  // One digit, with or without a colon behind it, names a port, and the record counts from 0: COM2
  // gives 1. COM0 gives 0 - 1 = -1, and a second digit or a blank after the colon also gives -1.
  // With -1 the session is local.
  const Case cases[] = {
      {"COM1:", 0, false},  {"COM0:", -1, true},  {"COM2", 1, false},
      {"COM10:", -1, true}, {"COM1: ", -1, true}, {"", -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    WriteLines("DOOR.SYS", DoorSysLines({{1, c.line}}));
    // An ASSERT, since after a failed read the fields would still hold the values of the case
    // before.
    ASSERT_EQ(ReadAs(door::kDropDoorSys), 0);
    EXPECT_EQ(Session.PortNumber, c.port);
    EXPECT_EQ(Session.LocalMode, c.local);
  }
}

TEST_F(DropFileTest, DoorSysCallerLinesOfAFiftyTwoLineFileWithLineFeedsOnly) {
  // The name is in lower case and the lines end in a line feed alone; both have to be accepted.
  WriteLines("door.sys", DoorSysLines({{5, "115200"}, {10, "John Paul Smith"}}), "\n");
  // The node goes in as 0 and has to come out as 1.
  Session.NodeNumber = 0;

  ASSERT_EQ(ReadAs(door::kDropDoorSys), 0);

  // The rate is kept in 16 bits, so 115200 wraps around: 115200 - 65536 = 49664.
  EXPECT_EQ(Session.PortRate, 49664);
  EXPECT_EQ(Session.UserName, "John Paul Smith");
  EXPECT_EQ(Session.UserFirstName, "JOHN");
  // The first blank ends the first name; the blanks in the rest are dropped, so "Paul Smith"
  // becomes one word.
  EXPECT_EQ(Session.UserLastName, "PAULSMITH");
  EXPECT_EQ(Session.UserLocation, "Springfield");
  EXPECT_EQ(Session.UserPhone, "555-1234");
  EXPECT_EQ(Session.SecurityLevel, 100);
  EXPECT_EQ(Session.MinutesAllowed, 60);
  EXPECT_EQ(Session.GraphicsLevel, 3);
  EXPECT_EQ(Session.NodeNumber, 1);
}

TEST_F(DropFileTest, DoorSysNameMinutesAndDisplayKind) {
  struct Case {
    int line;
    std::string text;
    std::string first, last;
    int16_t minutes;
    uint8_t graphics;
  };
  // A leading blank ends the first name at once and leaves it empty. Minutes above 999 are cut to
  // 999, negative ones pass, and text that is no number counts as 0. The display kind has to match
  // exactly: "gr" and "GR " both fall back to level 1, and RIP gives 5.
  const Case cases[] = {
      {10, " John Smith", "", "JOHNSMITH", 60, 3}, {10, "Cher", "CHER", "", 60, 3},
      {19, "1500", "JOHN", "SMITH", 999, 3},       {19, "-3", "JOHN", "SMITH", -3, 3},
      {19, "sixty", "JOHN", "SMITH", 0, 3},        {20, "RIP", "JOHN", "SMITH", 60, 5},
      {20, "gr", "JOHN", "SMITH", 60, 1},          {20, "NG", "JOHN", "SMITH", 60, 1},
      {20, "GR ", "JOHN", "SMITH", 60, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WriteLines("DOOR.SYS", DoorSysLines({{c.line, c.text}}));
    // An empty part of a name has to be written too: for "Cher" the last name must become empty
    // and not stay "left over".
    Session.UserFirstName = Session.UserLastName = "left over";
    ASSERT_EQ(ReadAs(door::kDropDoorSys), 0);
    EXPECT_EQ(Session.UserFirstName, c.first);
    EXPECT_EQ(Session.UserLastName, c.last);
    EXPECT_EQ(Session.MinutesAllowed, c.minutes);
    EXPECT_EQ(Session.GraphicsLevel, c.graphics);
  }
}

// A BBS that wrote half a drop file (a full disk, a crash) would otherwise start a session on the
// defaults of the missing lines: a local one of no minutes that ends at once and reports success.
TEST_F(DropFileTest, ADropFileShorterThanTheLinesTheDoorReadsIsAStartUpError) {
  struct Case {
    const char* what;
    uint8_t type;
    const char* name;
    std::string text;
    int exit_code;
    const char* logged;  // after the path; nullptr: nothing
  };
  // Builds a text of that many lines. The content is the same "1" throughout, because these cases
  // turn on the count of lines.
  auto lines = [](size_t count) {
    std::string text;
    for (size_t n = 1; n <= count; ++n) text += "1\r\n";
    return text;
  };
  // The count must reach 20 for DOOR.SYS, 12 for DORINFO and 11 for DOOR32.SYS. A last line
  // without its line end counts, so 19 lines and "GR" make 20. A Ctrl-Z ends the text: with 5
  // lines before it and 15 behind it the file has 5.
  const Case cases[] = {
      {"an empty DOOR.SYS", door::kDropDoorSys, "DOOR.SYS", "", 1,
       "has 0 lines, the door reads 20: the BBS wrote it short"},
      {"DOOR.SYS of one line", door::kDropDoorSys, "DOOR.SYS", "COM1:\r\n", 1,
       "has 1 line, the door reads 20: the BBS wrote it short"},
      {"DOOR.SYS of 19 lines", door::kDropDoorSys, "DOOR.SYS", lines(19), 1,
       "has 19 lines, the door reads 20: the BBS wrote it short"},
      {"DOOR.SYS of 20 lines, the last without its line end", door::kDropDoorSys, "DOOR.SYS",
       lines(19) + "GR", 0, nullptr},
      {"DOOR.SYS of 20 lines, a Ctrl-Z behind them", door::kDropDoorSys, "DOOR.SYS",
       lines(20) + "\x1A", 0, nullptr},
      {"DOOR.SYS cut by a Ctrl-Z", door::kDropDoorSys, "DOOR.SYS", lines(5) + "\x1A" + lines(15), 1,
       "has 5 lines, the door reads 20: the BBS wrote it short"},
      {"DORINFO1.DEF of 11 lines", door::kDropDorinfo, "DORINFO1.DEF", lines(11), 1,
       "has 11 lines, the door reads 12: the BBS wrote it short"},
      {"DORINFO1.DEF of 12 lines", door::kDropDorinfo, "DORINFO1.DEF", lines(12), 0, nullptr},
      {"DOOR32.SYS of 10 lines", door::kDropDoor32, "DOOR32.SYS", lines(10), 1,
       "has 10 lines, the door reads 11: the BBS wrote it short"},
      {"DOOR32.SYS of 11 lines", door::kDropDoor32, "DOOR32.SYS", lines(11), 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // Written as raw bytes, since the missing line end and the Ctrl-Z are what is tested.
      FILE* file = std::fopen((Directory() / c.name).c_str(), "wb");
      ASSERT_NE(file, nullptr);
      std::fwrite(c.text.data(), 1, c.text.size(), file);
      std::fclose(file);
    }
    diagnostics.Clear();
    EXPECT_EQ(ReadAs(c.type), c.exit_code);
    if (c.logged == nullptr) {
      // A file of full length may still be reported for something else, such as a first line "1"
      // that names no COM port. So the log is searched for the word "short" and not expected to be
      // empty.
      for (const std::string& line : diagnostics.system_log) {
        EXPECT_EQ(line.find("short"), std::string::npos) << line;
      }
      continue;
    }
    EXPECT_EQ(diagnostics.system_log,
              std::vector<std::string>{(Directory() / c.name).string() + ": " + c.logged});
    // The cases share one screen and the message moves down from case to case, so all the rows are
    // searched.
    std::string screen;
    for (int row = 1; row <= 25; ++row) screen += console.RowText(row) + "\n";
    EXPECT_NE(screen.find(std::string(c.name) + " is cut short"), std::string::npos) << screen;
  }
}

TEST_F(DropFileTest, TheSysopHearsOfADoorSysWithoutAPortAndOfACallerWithoutMinutes) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, std::string>> lines;
    std::vector<std::string> logged;  // after the path
  };
  // The pairs replace single lines of a sound DOOR.SYS, and an empty list leaves it as it is. That
  // first case has to log nothing, because the whole log is compared.
  const Case cases[] = {
      {"a caller on COM1 with minutes", {}, {}},
      {"no COM port", {{1, "LOCAL"}}, {"line 1 \"LOCAL\" names no COM port: the session is local"}},
      {"COM0", {{1, "COM0:"}}, {"line 1 \"COM0:\" names no COM port: the session is local"}},
      {"no minutes", {{19, "0"}}, {"line 19: the caller has no minutes left (0)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteLines("DOOR.SYS", DoorSysLines(c.lines));
    diagnostics.Clear();
    // These are reports and not errors: the step comes back and the session can go on.
    EXPECT_EQ(ReadAs(door::kDropDoorSys), 0);
    std::vector<std::string> expected;
    for (const std::string& line : c.logged) {
      expected.push_back((Directory() / "DOOR.SYS").string() + ": " + line);
    }
    EXPECT_EQ(diagnostics.system_log, expected);
  }
}

TEST_F(DropFileTest, MissingDropFilesAreFatal) {
  // The DOS backslash has to be understood as a separator; the reports below show the path with a
  // slash.
  Session.DropFileDir = "NODE3\\";
  Session.NodeNumber = 3;
  struct Case {
    uint8_t type;
    std::string message;
  };
  const Case cases[] = {
      {door::kDropDoorSys, "HEY! DOOR.SYS Can't be opened for input!"},
      {door::kDropDorinfo, "HEY! DORINFO3.DEF Can't be opened for input!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // The node's number goes into the name of the DORINFO file, so node 3 asks for DORINFO3.DEF.
    // DOOR.SYS has the same name on every node.
    EXPECT_EQ(ReadAs(c.type), 1);
    EXPECT_EQ(console.RowText(console.GetScreen().AbsoluteCursorRow() - 1), c.message);
  }
  // The report names where each was looked for first.
  const std::string node = (std::filesystem::current_path() / "NODE3").string() + "/";
  // The log is not cleared between the cases, so it holds both reports in order. They add the full
  // path, which the message on the screen leaves out.
  EXPECT_EQ(diagnostics.system_log,
            (std::vector<std::string>{node + "DOOR.SYS: HEY! DOOR.SYS Can't be opened for input!",
                                      node + "DORINFO3.DEF: HEY! DORINFO3.DEF Can't be opened "
                                             "for input!"}));
}

TEST_F(DropFileTest, DropFileDirectoryFromTheUpperCasedOptionFindsTheFile) {
  WriteLines("bbs/node3/dorinfo3.def", DorinfoLines());
  platform::SetCommandLine(
      std::vector<std::string>{"/d" + (Directory() / "bbs" / "node3").string(), "/n3"});
  door::ReadCommandLine();
  // Makes sure of the premise: the record holds the directory in capitals while the one on disk is
  // in lower case, so an exact match would find nothing.
  ASSERT_NE(Session.DropFileDir.find("NODE3"), std::string::npos);

  ASSERT_EQ(ReadAs(door::kDropDorinfo), 0);

  EXPECT_EQ(Session.UserName, "Jane Doe");
}

TEST_F(DropFileTest, DorinfoReadsTheNodesFile) {
  // A decoy: node 1's file is accepted for other nodes when their own is missing, but here node 12
  // has one, and that has to win.
  WriteLines("DORINFO1.DEF", DorinfoLines({{7, "Wrong"}}));
  WriteLines("DORINFO12.DEF", DorinfoLines(), "\n");
  Session.NodeNumber = 12;
  Session.LocalMode = true;

  ASSERT_EQ(ReadAs(door::kDropDorinfo), 0);

  // IntToText leaves its result in NumberText, so the node's number from the making of the file
  // name is still there.
  EXPECT_EQ(Session.NumberText, "12");
  EXPECT_FALSE(Session.LocalMode);
  EXPECT_EQ(Session.PortNumber, 1);
  EXPECT_EQ(Session.PortRate, 9600);
  EXPECT_EQ(Session.UserName, "Jane Doe");
  EXPECT_EQ(Session.UserFirstName, "JANE");
  EXPECT_EQ(Session.UserLastName, "DOE");
  EXPECT_EQ(Session.UserLocation, "Springfield");
  EXPECT_EQ(Session.GraphicsLevel, 3);
  EXPECT_EQ(Session.SecurityLevel, 50);
  EXPECT_EQ(Session.MinutesAllowed, 45);
  EXPECT_EQ(Session.NodeNumber, 12);
}

TEST_F(DropFileTest, DorinfoPortAndRateLines) {
  struct Case {
    std::string port_line, rate_line;
    int16_t port;
    uint16_t rate;
    bool local;
  };
  // One character behind COM is read, so COM10 gives port 0 here, where DOOR.SYS rejects it. The
  // rate counts only with a single blank and BAUD in any case behind the number; blanks before it
  // do no harm. Otherwise it is 0, and a rate of 0 makes the session local even with port 1 on the
  // line above.
  const Case cases[] = {
      {"COM10", "9600 BAUD,N,8,1", 0, 9600, false},
      {"COM0", "9600 BAUD,N,8,1", -1, 9600, true},
      {"COMX", "9600 BAUD,N,8,1", -1, 9600, true},
      {"COM", "9600 BAUD,N,8,1", -1, 9600, true},
      {"", "9600 BAUD,N,8,1", -1, 9600, true},
      {"COM2", " 9600 BAUD,N,8,1", 1, 9600, false},
      {"COM2", "38400 baud", 1, 38400, false},
      {"COM2", "115200 BAUD", 1, 49664, false},
      {"COM2", "9600", 1, 0, true},
      {"COM2", "9600  BAUD", 1, 0, true},
      {"COM2", "BAUD", 1, 0, true},
      {"COM2", "LOCAL BAUD", 1, 0, true},
      {"COM2", "0 BAUD", 1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port_line + "/" + c.rate_line);
    WriteLines("DORINFO1.DEF", DorinfoLines({{4, c.port_line}, {5, c.rate_line}}));
    ASSERT_EQ(ReadAs(door::kDropDorinfo), 0);
    EXPECT_EQ(Session.PortNumber, c.port);
    EXPECT_EQ(Session.PortRate, c.rate);
    EXPECT_EQ(Session.LocalMode, c.local);
  }
}

TEST_F(DropFileTest, DorinfoNamesDisplayKindAndNumbers) {
  struct Case {
    std::vector<std::pair<int, std::string>> lines;
    std::string name, last;
    uint8_t graphics;
    int16_t security, minutes;
  };
  // The last name keeps its inner blank, "VAN DYKE", where DOOR.SYS would join the words, and an
  // empty one adds no blank to the full name. The display digits 0, 1 and 2 become levels 1, 3 and
  // 5, and 4 stays 4. Blanks around a number are ignored, but "45 minutes" is no number and gives
  // 0. Minutes are not bounded here: 1440 stays.
  const Case cases[] = {
      {{{8, ""}}, "Jane", "", 3, 50, 45},
      {{{8, "van Dyke"}}, "Jane van Dyke", "VAN DYKE", 3, 50, 45},
      {{{10, "0"}}, "Jane Doe", "DOE", 1, 50, 45},
      {{{10, "2"}}, "Jane Doe", "DOE", 5, 50, 45},
      {{{10, "4"}}, "Jane Doe", "DOE", 4, 50, 45},
      {{{10, " 1   "}}, "Jane Doe", "DOE", 3, 50, 45},
      {{{10, "x"}}, "Jane Doe", "DOE", 1, 50, 45},
      {{{11, " 20 "}, {12, "1440 "}}, "Jane Doe", "DOE", 3, 20, 1440},
      {{{12, "-10"}}, "Jane Doe", "DOE", 3, 50, -10},
      {{{12, "45 minutes"}}, "Jane Doe", "DOE", 3, 50, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + "/" + c.lines[0].second);
    WriteLines("DORINFO1.DEF", DorinfoLines(c.lines));
    ASSERT_EQ(ReadAs(door::kDropDorinfo), 0);
    EXPECT_EQ(Session.UserName, c.name);
    EXPECT_EQ(Session.UserLastName, c.last);
    EXPECT_EQ(Session.GraphicsLevel, c.graphics);
    EXPECT_EQ(Session.SecurityLevel, c.security);
    EXPECT_EQ(Session.MinutesAllowed, c.minutes);
  }
}

TEST_F(DropFileTest, AJoinedNameIsCutToTheCapacityOfItsField) {
  // Joined with a blank the names make 511 characters. The field holds 255, so exactly the first
  // name is left.
  const std::string first(255, 'f'), last(255, 'l');
  WriteLines("DORINFO1.DEF", DorinfoLines({{7, first}, {8, last}}));
  ASSERT_EQ(ReadAs(door::kDropDorinfo), 0);
  EXPECT_EQ(Session.UserName, first);
  EXPECT_EQ(Session.UserFirstName.size(), 255u);
  EXPECT_EQ(Session.UserLastName.size(), 255u);
}

TEST_F(DropFileTest, DorinfoUnderTheNamesBbsesGiveItFromNodeTenOn) {
  struct Case {
    uint8_t node;
    std::vector<std::string> files;  // each holds its own name as the caller's first name
    std::string read;                // empty: none is found
  };
  // The node's own names are tried first, node 1's name last. A hexadecimal digit serves nodes 10
  // to 15, so 11 is B and 15 is F. Small letters count on from node 11: 11 is a, 16 is f, and 36
  // is z, the 26th letter. Names that belong to another node are not taken, which is why node 12
  // finds nothing beside files ending in a and 2.
  const Case cases[] = {
      {10, {"DORINFOA.DEF"}, "DORINFOA.DEF"},                    // hexadecimal
      {10, {"DORINFO0.DEF"}, "DORINFO0.DEF"},                    // "0" for node 10
      {11, {"DORINFOa.DEF"}, "DORINFOa.DEF"},                    // letters from node 11
      {11, {"DORINFOB.DEF", "DORINFOa.DEF"}, "DORINFOB.DEF"},    // hexadecimal first
      {15, {"DORINFOF.DEF"}, "DORINFOF.DEF"},                    //
      {16, {"DORINFOf.DEF"}, "DORINFOf.DEF"},                    // a letter beyond F
      {16, {"DORINFO10.DEF"}, ""},                               // one character only
      {36, {"DORINFOz.DEF"}, "DORINFOz.DEF"},                    //
      {10, {"DORINFO10.DEF", "DORINFOA.DEF"}, "DORINFO10.DEF"},  // decimal first of all
      {12, {"dorinfo1.def"}, "dorinfo1.def"},                    // node 1's name on every node
      {3, {"Dorinfo1.Def", "DORINFO3.DEF"}, "DORINFO3.DEF"},     //
      {3, {"Dorinfo1.Def"}, "Dorinfo1.Def"},                     //
      {12, {"DORINFOa.DEF", "DORINFO2.DEF"}, ""},                // another node's names
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "node " << int(c.node) << ", " << c.files[0]);
    // A file left from the case before could be found in place of the one under test.
    std::filesystem::remove_all("node");
    for (const std::string& file : c.files) {
      // The file's own name is the caller's first name and the last name is empty, so UserName
      // tells which file was read.
      WriteLines("node/" + file, DorinfoLines({{7, file}, {8, ""}}));
    }
    Session.DropFileDir = "NODE/";
    Session.NodeNumber = c.node;
    // When no file is found the name is not written, and the old one would look like a result.
    Session.UserName.clear();
    const int code = ReadAs(door::kDropDorinfo);
    EXPECT_EQ(Session.UserName, c.read);
    EXPECT_EQ(code, c.read.empty() ? 1 : 0);
  }
  // The last case found no file. The message gives the decimal name, whatever other names were
  // tried.
  EXPECT_EQ(console.RowText(console.GetScreen().AbsoluteCursorRow() - 1),
            "HEY! DORINFO12.DEF Can't be opened for input!");
}

TEST_F(DropFileTest, Door32SysAsTheBbsesWriteIt) {
  struct Case {
    std::string bbs;
    std::vector<std::string> lines;
    std::string line_end;
    bool local;
    std::string drop_file_line;
    uint16_t rate;
    std::string name;
    int16_t security, minutes;
    uint8_t graphics, node;
  };
  // Type 0 is local and leaves no line, and so does the unknown type 5. Type 2 turns the handle's
  // text into "fd:9" without judging it, so "-1" and "socket" pass through to fail later. Type 1
  // adds ",raw", and its "$A" is hexadecimal for 10. An empty real name is replaced by the handle
  // on the next line. 3480 minutes are cut to 999, a rate of 115200 wraps to 49664, and a node of
  // 0 or an empty one leaves node 1.
  const Case cases[] = {
      {"stdio, node 1",
       {"0", "-1", "38400", "Synchronet BBS for Linux  Version 3.22a", "1", "John Smith",
        "Sysop Jay", "50", "240", "1", "1"},
       "\n",
       true,
       "",
       38400,
       "John Smith",
       50,
       240,
       3,
       1},
      {"socket",
       {"2", "9", "38400", "Synchronet", "1", "John Smith", "Sysop Jay", "50", "240", "0", "2"},
       "\n",
       false,
       "fd:9",
       38400,
       "John Smith",
       50,
       240,
       1,
       2},
      {"telnet without a handle",
       {"2", "-1", "115200", "My Board", "5", "Jane Doe", "jdoe", "30", "546", "1", "12"},
       "\r\n",
       false,
       "fd:-1",
       49664,
       "Jane Doe",
       30,
       546,
       3,
       12},
      {"a word for the emulation",
       {"2", "9", "57600", "Max Board", "0", "John Smith", "John Smith", "20", "61", "ANSI", "1"},
       "\n",
       false,
       "fd:9",
       57600,
       "John Smith",
       20,
       61,
       3,
       1},
      {"seconds where the minutes belong",
       {"0", "4", "38400", "WWIV 5.9.0", "2", "Jane Doe", "jd", "60", "3480", "1", "1"},
       "\n",
       true,
       "",
       38400,
       "Jane Doe",
       60,
       999,
       3,
       1},
      {"a serial line",
       {"1", "$A", "19200", "Board", "7", "Al", "al", "10", "30", "0", "4"},
       "\r\n",
       false,
       "fd:10,raw",
       19200,
       "Al",
       10,
       30,
       1,
       4},
      {"a handle only",
       {"2", "5", "38400", "Board", "7", "", "Night Owl", "10", "30", "3", "1"},
       "\n",
       false,
       "fd:5",
       38400,
       "Night Owl",
       10,
       30,
       5,
       1},
      {"a handle that is no number",
       {"2", "socket", "38400", "Board", "7", "Al", "al", "10", "30", "1", "0"},
       "\n",
       false,
       "fd:socket",
       38400,
       "Al",
       10,
       30,
       3,
       1},
      {"an unknown comm type",
       {"5", "6", "", "", "", "", "", "", "", "", ""},
       "\n",
       true,
       "",
       0,
       "",
       0,
       0,
       1,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bbs);
    WriteLines("door32.sys", c.lines, c.line_end);
    // Starts from the opposite of what is expected, so the step has to write the field and cannot
    // pass by leaving it alone.
    Session.LocalMode = !c.local;
    // Set again, since the case before may have left its own node, and a file without a usable
    // node does not replace it.
    Session.NodeNumber = 1;
    // A local session has to empty this field, or the line of an earlier session would stay in the
    // record.
    Session.DropFileLine = "left over";
    ASSERT_EQ(ReadAs(door::kDropDoor32), 0);
    EXPECT_EQ(Session.LocalMode, c.local);
    EXPECT_EQ(Session.DropFileLine, c.drop_file_line);
    EXPECT_EQ(Session.PortRate, c.rate);
    EXPECT_EQ(Session.UserName, c.name);
    EXPECT_EQ(Session.SecurityLevel, c.security);
    EXPECT_EQ(Session.MinutesAllowed, c.minutes);
    EXPECT_EQ(Session.GraphicsLevel, c.graphics);
    EXPECT_EQ(Session.NodeNumber, c.node);
  }
}

TEST_F(DropFileTest, Door32SysEmulationNamesAndTheCallersName) {
  struct Case {
    std::string emulation;
    uint8_t graphics;
  };
  // Numbers and words are both accepted. 1, 2 and 4 give level 3, and 3 gives 5; other numbers
  // give 1. Words match in any case and with a blank behind them, but only as a whole: "rip" gives
  // 5 and "RIPscrip" falls back to 1.
  const Case cases[] = {{"0", 1},   {"1", 3},     {"2", 3},        {"3", 5},    {"4", 3},
                        {"5", 1},   {"-1", 1},    {"ascii", 1},    {"Ansi", 3}, {"AVATAR", 3},
                        {"rip", 5}, {"ANSI ", 3}, {"RIPscrip", 1}, {"", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.emulation);
    WriteLines("DOOR32.SYS", {"2", "9", "38400", "Board", "1", "John Paul Smith", "jps", "10", "60",
                              c.emulation, "1"});
    ASSERT_EQ(ReadAs(door::kDropDoor32), 0);
    EXPECT_EQ(Session.GraphicsLevel, c.graphics);
  }
  // The real name is split as DOOR.SYS splits it.
  EXPECT_EQ(Session.UserName, "John Paul Smith");
  EXPECT_EQ(Session.UserFirstName, "JOHN");
  EXPECT_EQ(Session.UserLastName, "PAULSMITH");
}

TEST_F(DropFileTest, Door32SysNodeGivesWayToTheNOption) {
  WriteLines("DOOR32.SYS", {"2", "9", "38400", "Board", "1", "Al", "al", "10", "60", "1", "3"});
  // The file says node 3. Without the option that number would replace the one in the record, so
  // the step has to know that the node was given on the command line.
  platform::SetCommandLine(std::vector<std::string>{"/N7"});
  door::ReadCommandLine();
  ASSERT_EQ(ReadAs(door::kDropDoor32), 0);
  EXPECT_EQ(Session.NodeNumber, 7);
}

TEST_F(DropFileTest, TheFOptionIsTheDropFilesPathInAnyCase) {
  WriteLines("bbs/Node1/Door32.Sys",
             {"2", "9", "38400", "Board", "1", "Al", "al", "10", "60", "1", "1"});
  // A decoy under the usual name in the test directory; its caller "Wrong" would show that /F was
  // passed over.
  WriteLines("DOOR32.SYS", {"2", "9", "38400", "Board", "1", "Wrong", "w", "10", "60", "1", "1"});
  struct Case {
    std::string parameter;
    uint8_t type;
    std::string name;
  };
  // A full path, one with backslashes and a small f, and one relative to the current directory.
  // None has the same capitals as the file on disk.
  const Case cases[] = {
      {"/F" + (Directory() / "BBS" / "node1" / "DOOR32.SYS").string(), door::kDropDoor32, "Al"},
      {"/fbbs\\NODE1\\door32.sys", door::kDropDoor32, "Al"},
      {"/FBBS/Node1/Door32.Sys", door::kDropDoor32, "Al"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameter);
    // /D points to a directory that is not there, so the file can be found only if /F goes before
    // it.
    platform::SetCommandLine(std::vector<std::string>{"/DNOWHERE", c.parameter});
    door::ReadCommandLine();
    ASSERT_EQ(ReadAs(c.type), 0);
    EXPECT_EQ(Session.UserName, c.name);
  }
  // A path that is not there: the kind's message, and the path in the report.
  platform::SetCommandLine(std::vector<std::string>{"/Fbbs/node2/door32.sys"});
  door::ReadCommandLine();
  EXPECT_EQ(ReadAs(door::kDropDoor32), 1);
  EXPECT_EQ(console.RowText(console.GetScreen().AbsoluteCursorRow() - 1),
            "HEY! DOOR32.SYS Can't be opened for input!");
  // The path is reported as it was given, small letters included, and made absolute from the
  // current directory.
  EXPECT_EQ(diagnostics.system_log.back(),
            (std::filesystem::current_path() / "bbs/node2/door32.sys").string() +
                ": HEY! DOOR32.SYS Can't be opened for input!");
}

TEST_F(DropFileTest, TheCOptionMakesEveryDropFileSessionRemote) {
  struct Case {
    std::string what;
    uint8_t type;
    std::string file;
    std::vector<std::string> lines;
    bool local;
  };
  // Without the option the first four would be local: port 0, a two-digit port, a rate that reads
  // as 0, and comm type 0. The local log-in has no caller to connect, so it stays local.
  const Case cases[] = {
      {"COM0:", door::kDropDoorSys, "DOOR.SYS", DoorSysLines({{1, "COM0:"}}), false},
      {"a descriptor number as the port", door::kDropDoorSys, "Door.Sys",
       DoorSysLines({{1, "COM12:"}, {5, "N"}}), false},
      {"a rate without BAUD", door::kDropDorinfo, "DORINFO1.DEF", DorinfoLines({{5, "57600"}}),
       false},
      {"comm type 0",
       door::kDropDoor32,
       "door32.sys",
       {"0", "-1", "38400", "Board", "1", "Al", "al", "10", "60", "1", "1"},
       false},
      {"a local log-in", door::kDropLocal, "", {}, true},
  };
  platform::SetCommandLine(std::vector<std::string>{"/Cstdio"});
  // Read once before the loop: what it leaves in the record has to hold for all the cases, since
  // the step does not use it up.
  door::ReadCommandLine();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.file.empty()) WriteLines(c.file, c.lines);
    // For the local log-in; the other kinds read a file and leave the key alone.
    console.Keys().Add("\r");
    // Local beforehand, so for the files the step itself has to make the session remote.
    Session.LocalMode = true;
    ASSERT_EQ(ReadAs(c.type), 0);
    EXPECT_EQ(Session.LocalMode, c.local);
  }
}

// Adds the local log-in to the drop-file tests. It is one more kind to the same step, but it gets
// the caller's name from the keyboard and has no file.
class LocalLoginTest : public DropFileTest {
 protected:
  // The local log-in as DoorStart runs it, with the sysop's name from the configuration file.
  int LogIn(const std::string& keys, const std::string& first = "John",
            const std::string& last = "Smith") {
    // Set on each call, because a name typed at the prompt overwrites the sysop's name in the
    // record.
    Session.SysopFirstName = first;
    Session.SysopLastName = last;
    // The keys have to be queued before the step runs, since it reads them at the prompt while Run
    // is in progress.
    console.Keys().Add(keys);
    return ReadAs(door::kDropLocal);
  }

  // The screen row that holds the text, or 0.
  int RowWith(const std::string& text) {
    // Rows count from 1, which leaves 0 free to mean that the text was not found. The topmost
    // match wins.
    for (int row = 1; row <= 25; ++row) {
      if (console.RowText(row).find(text) != std::string::npos) return row;
    }
    return 0;
  }
};

TEST_F(LocalLoginTest, EnterAloneTakesTheSysopsNameFromTheConfiguration) {
  ASSERT_EQ(LogIn("\r"), 0);

  int prompt = RowWith("Running door locally....");
  // The rows below are checked relative to this one, so the text has to be found first; 0 would
  // make them meaningless.
  ASSERT_GT(prompt, 1);
  EXPECT_EQ(console.RowText(prompt + 1), "Enter your name [hit enter for John Smith]");
  EXPECT_EQ(console.RowText(prompt + 2), ">");
  EXPECT_EQ(Session.UserName, "John Smith");
  EXPECT_EQ(Session.UserFirstName, "JOHN");
  EXPECT_EQ(Session.UserLastName, "SMITH");
  EXPECT_TRUE(Session.LocalMode);
  EXPECT_TRUE(Session.Graphics);
  EXPECT_EQ(Session.GraphicsLevel, 3);
  // No file supplies these, so the log-in gives its own: 120 minutes, the highest level an 8-bit
  // number holds, and neither rate nor port.
  EXPECT_EQ(Session.MinutesAllowed, 120);
  EXPECT_EQ(Session.SecurityLevel, 255);
  EXPECT_EQ(Session.PortRate, 0);
  EXPECT_EQ(Session.PortNumber, -1);
  EXPECT_TRUE(port.calls.empty());
}

TEST_F(LocalLoginTest, ATypedNameReplacesTheSysopsName) {
  struct Case {
    std::string typed;
    std::string user, first, last, sysop_first, sysop_last;
  };
  // The first blank divides the name. The rest keeps its blanks, so "Ann Lee" stays two words
  // here, where DOOR.SYS would give "ANNLEE". A leading blank leaves the first name empty. The
  // sysop's name takes the same parts as typed, while the user's parts are in capitals.
  const Case cases[] = {
      {"Guest", "Guest", "GUEST", "", "Guest", ""},
      {"Mary Ann Lee", "Mary Ann Lee", "MARY", "ANN LEE", "Mary", "Ann Lee"},
      {" Lee", " Lee", "", "LEE", "", "Lee"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_EQ(LogIn(c.typed + "\r"), 0);
    EXPECT_EQ(Session.UserName, c.user);
    EXPECT_EQ(Session.UserFirstName, c.first);
    EXPECT_EQ(Session.UserLastName, c.last);
    EXPECT_EQ(Session.SysopFirstName, c.sysop_first);
    EXPECT_EQ(Session.SysopLastName, c.sysop_last);
  }
}

TEST_F(LocalLoginTest, OneWordSysopName) {
  ASSERT_EQ(LogIn("\r", "Sysop", ""), 0);

  EXPECT_NE(RowWith("Enter your name [hit enter for Sysop]"), 0);
  // The two names are joined with a blank even when the last is empty, so the full name ends in
  // one. The prompt shows the name without it.
  EXPECT_EQ(Session.UserName, "Sysop ");
  EXPECT_EQ(Session.UserFirstName, "SYSOP");
  EXPECT_EQ(Session.UserLastName, "");
}

TEST_F(LocalLoginTest, ALongOneWordSysopNameKeepsItsFieldsCapacity) {
  const std::string sysop(255, 's');
  ASSERT_EQ(LogIn("\r", sysop, ""), 0);
  EXPECT_EQ(Session.UserName, sysop);  // the blank before the empty last name falls off
}

TEST_F(LocalLoginTest, APositiveFirstParameterSelectsTheNode) {
  struct Case {
    std::string parameter;
    uint8_t node;
  };
  // A positive number is taken as the node in 8 bits: 300 - 256 = 44. Zero, a negative number, an
  // empty text and "/N3", which is no number, leave the node as it was. ReadCommandLine is not
  // called here, so /N3 does not work as an option either.
  const Case cases[] = {{"2", 2}, {"-1", 7}, {"0", 7}, {"/N3", 7}, {"300", 44}, {"", 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameter);
    platform::SetCommandLine(std::vector<std::string>{c.parameter});
    // Put back to 7 for each case, so that "unchanged" can be told from a number taken from the
    // parameter.
    Session.NodeNumber = 7;
    ASSERT_EQ(LogIn("\r"), 0);
    EXPECT_EQ(Session.NodeNumber, c.node);
  }
}

}  // namespace
}  // namespace door_test
