// tarselapp started as each Linux BBS starts a native door, with the settings the pages in
// docs/bbs/ tell the sysop to type: the command line exactly as written there, its codes
// substituted and run the way that BBS runs it (split at blanks, an argument list, sh -c or
// bash -c, in the BBS's own directory or the door's), the drop file written byte for byte where
// that BBS writes it, and the caller handed over the same way (a pseudo-terminal relayed in the
// mode the BBS leaves it, an inherited socket, or a socket the door connects back to). For each
// BBS a caller applies and quits, and a second caller hangs up in the middle of the form.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/bbs_drop_files.h"
#include "tests/e2e/bbs_node.h"
#include "tests/e2e/remote_caller.h"
#include "tests/e2e/run_program.h"
#include "tests/e2e/test_prompt_file.h"
#include "tests/support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using e2e::BbsNode;
using Codes = std::vector<std::pair<std::string, std::string>>;

// Where the pages put the door and its program; the test puts its own in their place.
constexpr char kDoorDirectory[] = "/opt/tarsel";
constexpr char kInstalledProgram[] = "/usr/local/bin/tarselapp";
const std::string kProgram = e2e::SuiteProgram("tarselapp");

// A shell finds the program on the PATH, where `make install` puts it.
std::pair<std::string, std::string> PathWithTheProgram() {
  const char* path = std::getenv("PATH");
  return {"PATH", std::filesystem::path(e2e::SuiteProgram("tarselapp")).parent_path().string() +
                      ":" + (path != nullptr ? path : "/usr/bin:/bin")};
}

// A board for one test: the door's directory (app.cfg and STRINGS.DAT) and the BBS's own
// directory, both in a scratch directory.
class Board {
 public:
  explicit Board(const std::string& drop_file_type) {
    door_ = root_.Path() + "/door";
    bbs_ = root_.Path() + "/bbs";
    fs::create_directories(door_);
    fs::create_directories(bbs_);
    Write(door_ + "/app.cfg", "Test board\r\nSam Sysop\r\n" + drop_file_type + "\r\n38400\r\n");
    Write(door_ + "/STRINGS.DAT", TestPromptFile());
  }

  const std::string& Door() const { return door_; }
  const std::string& Bbs() const { return bbs_; }

  // A file below the BBS's directory, as the BBS writes it.
  void WriteBbsFile(const std::string& path, const std::string& bytes) const {
    fs::create_directories(fs::path(bbs_ + "/" + path).parent_path());
    Write(bbs_ + "/" + path, bytes);
  }
  // A program of the sysop's (a wrapper script) in the door's directory; its path.
  std::string WriteDoorProgram(const std::string& name, const std::string& text) const {
    const std::string path = door_ + "/" + name;
    Write(path, text);
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    return path;
  }
  std::string DoorFile(const std::string& name) const {
    std::error_code missing;
    if (!fs::exists(door_ + "/" + name, missing)) return "";
    return root_.Read("door/" + name);
  }

 private:
  static void Write(const std::string& path, const std::string& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }

  test_support::ScratchDirectory root_;
  std::string door_, bbs_;
};

// `text` with each code replaced by its value, in the order given.
std::string Substitute(std::string text, const Codes& codes) {
  for (const auto& [code, value] : codes) {
    for (size_t at = text.find(code); at != std::string::npos; at = text.find(code, at)) {
      text.replace(at, code.size(), value);
      at += value.size();
    }
  }
  return text;
}

// Synchronet: split at every blank, no quotes; a first word that is a file in the start-up
// directory gets that directory in front.
std::vector<std::string> SplitAtBlanks(const std::string& line, const std::string& startup) {
  std::vector<std::string> words;
  for (size_t at = 0; at < line.size();) {
    size_t blank = line.find(' ', at);
    if (blank == std::string::npos) blank = line.size();
    if (blank > at) words.push_back(line.substr(at, blank - at));
    at = blank + 1;
  }
  if (!words.empty() && words[0][0] != '/' && words[0][0] != '.' &&
      fs::exists(startup + "/" + words[0])) {
    words[0] = startup + "/" + words[0];
  }
  return words;
}

// Maximus-NG turns every underscore of a door command into a blank before its shell sees it.
std::string WithoutUnderscores(std::string command) {
  for (char& c : command) {
    if (c == '_') c = ' ';
  }
  return command;
}

// WWIV writes every drop file at once into the node's temporary directory, then runs the chain's
// Filename with bash from the BBS root, its codes substituted (`codes` beside %R and %N).
BbsNode::Launch WwivChain(const Board& board, const std::string& filename, Codes codes) {
  board.WriteBbsFile("e/1/temp/door.sys", e2e::WwivDoorSys(1));
  board.WriteBbsFile("e/1/temp/door32.sys", e2e::WwivDoor32Sys(4, 1));
  board.WriteBbsFile("e/1/temp/dorinfo1.def", e2e::WwivDorinfo());
  codes.insert(codes.end(),
               {{kDoorDirectory, board.Door()}, {"%R", "e/1/temp/door.sys"}, {"%N", "1"}});
  return BbsNode::Launch{.argv = {"/bin/bash", "-c", Substitute(filename, codes)},
                         .working_directory = board.Bbs(),
                         .environment = {{"WWIV_INSTANCE", "1"}, PathWithTheProgram()}};
}

// Maximus-NG writes its four drop files into the node's temporary directory, naming the session's
// descriptor in them, then joins the option's arguments and runs them with /bin/sh in its own
// directory, every underscore made a blank.
BbsNode::Launch MaximusOption(const Board& board, const std::string& arguments,
                              int session_descriptor) {
  board.WriteBbsFile("run/tmp/node01/Door.Sys", e2e::MaximusDoorSys(session_descriptor, 1));
  board.WriteBbsFile("run/tmp/node01/Dorinfo1.Def", e2e::MaximusDorinfo(session_descriptor));
  board.WriteBbsFile("run/tmp/node01/door32.sys", e2e::MaximusDoor32Sys(session_descriptor, 1));
  const Codes codes = {
      {kDoorDirectory, board.Door()}, {"/opt/maximus", board.Bbs()}, {"%K", "01"}, {"%k", "1"}};
  return BbsNode::Launch{
      .argv = {"/bin/sh", "-c", WithoutUnderscores(Substitute(arguments, codes))},
      .working_directory = board.Bbs(),
      .environment = {PathWithTheProgram()}};
}

// MagickaBBS writes its three drop files into the node's directory, then runs the door entry's
// command with the node and the caller's socket appended: itself, in the board's directory, with
// `stdio = true`; through system(), that is /bin/sh -c, with `stdio = false`. The command is the
// wrapper script whose last line is `wrapper_line`, where the page puts it.
BbsNode::Launch MagickaDoor(const Board& board, const std::string& wrapper_line, bool stdio) {
  constexpr int kCallerSocket = 4;
  board.WriteBbsFile("node1/door32.sys", e2e::MagickaDoor32Sys(kCallerSocket, 1));
  board.WriteBbsFile("node1/door.sys", e2e::MagickaDoorSys(1));
  board.WriteBbsFile("node1/dorinfo1.def", e2e::MagickaDorinfo());
  const std::string wrapper = board.WriteDoorProgram(
      "magicka-door.sh", "#!/bin/sh\n# MagickaBBS runs: magicka-door.sh <node> <socket>\n" +
                             Substitute(wrapper_line, {{kDoorDirectory, board.Door()},
                                                       {"/opt/magicka", board.Bbs()}}) +
                             "\n");
  const std::string node = "1", socket = std::to_string(kCallerSocket);
  BbsNode::Launch launch{.argv = {wrapper, node, socket},
                         .working_directory = board.Bbs(),
                         .environment = {PathWithTheProgram()},
                         .rows = 24,
                         .error_to_log = true,
                         .socket = BbsNode::Socket::kInheritedTcp,
                         .socket_descriptor = kCallerSocket};
  if (!stdio) {
    launch.argv = {"/bin/sh", "-c", wrapper + " " + node + " " + socket};
    launch.standard_io = BbsNode::StandardIo::kNull;
  }
  return launch;
}

// How the BBS tells the door that the caller has gone.
enum class HangUp {
  kSignal,             // SIGHUP to the door, the line left open
  kCloseLine,          // the caller's line closed: a pseudo-terminal hangs up, a socket ends
  kCloseAndSignal,     // both
  kCloseAndTerminate,  // the line closed and SIGTERM, which SIGKILL follows soon
};

struct BbsCase {
  const char* name;
  // Writes the drop files and gives the launch of node 1; may make the BBS's listening socket.
  std::function<BbsNode::Launch(const Board&, BbsNode&)> prepare;
  const char* drop_file_type;  // app.cfg line 3
  HangUp hang_up;
  // A connect-back door must have connected within this; 0 for the other kinds.
  std::chrono::milliseconds connect_limit{0};
  // The caller's keys reach the door with telnet in them: the door takes it out.
  bool telnet_keys = false;
};

// gtest names a case by its BBS.
void PrintTo(const BbsCase& bbs, std::ostream* out) {
  *out << bbs.name;
}

const BbsCase kCases[] = {
    {"SynchronetStandardIo",
     [](const Board& board, BbsNode&) {
       // Start-up Directory /opt/tarsel, Command Line, Native, I/O Method Standard, DOOR.SYS
       // (52 lines) in the node directory.
       const std::string command = "/usr/local/bin/tarselapp /Cstdio /N%# /F%f";
       board.WriteBbsFile("node1/DOOR.SYS", e2e::SynchronetDoorSys(1));
       return BbsNode::Launch{
           .argv = SplitAtBlanks(Substitute(command, {{kInstalledProgram, kProgram},
                                                      {"%#", "1"},
                                                      {"%f", board.Bbs() + "/node1/DOOR.SYS"}}),
                                 board.Door()),
           .working_directory = board.Door(),
           .environment = {{"SBBSNODE", board.Bbs() + "/node1/"},
                           {"SBBSNNUM", "1"},
                           {"TERM", "pc3"}},
           .terminal_mode = BbsNode::TerminalMode::kGlibcDefaults,
           .rows = 24,
           .error_to_log = true};
     },
     "DOOR.SYS", HangUp::kSignal},
    {"SynchronetSocket",
     [](const Board& board, BbsNode&) {
       const std::string command = "/usr/local/bin/tarselapp /Cfd:%h,raw /N%# /F%f";
       board.WriteBbsFile("node1/DOOR.SYS", e2e::SynchronetDoorSys(1));
       return BbsNode::Launch{
           .argv = SplitAtBlanks(Substitute(command, {{kInstalledProgram, kProgram},
                                                      {"%h", "10"},
                                                      {"%#", "1"},
                                                      {"%f", board.Bbs() + "/node1/DOOR.SYS"}}),
                                 board.Door()),
           .working_directory = board.Door(),
           .standard_io = BbsNode::StandardIo::kNull,
           .error_to_log = true,
           .socket = BbsNode::Socket::kInheritedTcp,
           .socket_descriptor = 10};
     },
     "DOOR.SYS", HangUp::kCloseLine},
    {"EnigmaStandardIo",
     [](const Board& board, BbsNode&) {
       // cmd, args and cwd of the abracadabra entry; dropFileType DOOR, io stdio.
       const std::string cmd = "/usr/local/bin/tarselapp";
       const std::vector<std::string> args = {"/Cstdio", "/D{dropFileDir}", "/N{node}"};
       const Codes codes = {{kInstalledProgram, kProgram},
                            {"{dropFileDir}", board.Bbs() + "/drop/node1"},
                            {"{node}", "1"}};
       board.WriteBbsFile("drop/node1/DOOR.SYS", e2e::EnigmaDoorSys(1));
       std::vector<std::string> argv = {Substitute(cmd, codes)};
       for (const std::string& arg : args) argv.push_back(Substitute(arg, codes));
       return BbsNode::Launch{
           .argv = argv, .working_directory = board.Door(), .environment = {{"TERM", "xterm"}}};
     },
     "DOOR.SYS", HangUp::kSignal},
    {"EnigmaSocket",
     [](const Board& board, BbsNode& node) {
       const std::string cmd = "/bin/sh";
       const std::vector<std::string> args = {
           "-c",
           "exec /usr/local/bin/tarselapp /Ctcp:127.0.0.1:{srvPort},raw /D{dropFileDir} "
           "/N{node} >/dev/null"};
       const Codes codes = {{kInstalledProgram, kProgram},
                            {"{srvPort}", std::to_string(node.ListenTcp())},
                            {"{dropFileDir}", board.Bbs() + "/drop/node1"},
                            {"{node}", "1"}};
       board.WriteBbsFile("drop/node1/DOOR.SYS", e2e::EnigmaDoorSys(1));
       std::vector<std::string> argv = {cmd};
       for (const std::string& arg : args) argv.push_back(Substitute(arg, codes));
       // The pseudo-terminal is there, but in this mode the board does not read it.
       return BbsNode::Launch{.argv = argv,
                              .working_directory = board.Door(),
                              .standard_io = BbsNode::StandardIo::kUnreadTerminal,
                              .socket = BbsNode::Socket::kListenTcp};
     },
     "DOOR.SYS", HangUp::kCloseAndSignal, 10s},
    {"Mystic",
     [](const Board& board, BbsNode&) {
       // Menu command DG; its data is the command line, run by the shell in Mystic's directory.
       const std::string data = "cd /opt/tarsel && exec tarselapp /Cstdio /D%P /N%3";
       board.WriteBbsFile("temp1/DOOR.SYS", e2e::MysticDoorSys(1));
       return BbsNode::Launch{.argv = {"/bin/sh", "-c",
                                       Substitute(data, {{kDoorDirectory, board.Door()},
                                                         {"%P", board.Bbs() + "/temp1/"},
                                                         {"%3", "1"}})},
                              .working_directory = board.Bbs(),
                              .environment = {PathWithTheProgram()}};
     },
     "DOOR.SYS", HangUp::kCloseLine},
    {"WwivStandardIo",
     [](const Board& board, BbsNode&) {
       // B) Filename, E) Exec Mode STDIO, F) Launch From BBS Root Directory.
       BbsNode::Launch launch =
           WwivChain(board, "cd /opt/tarsel && exec tarselapp /Cstdio /F$OLDPWD/%R /N%N", {});
       launch.terminal_mode = BbsNode::TerminalMode::kScrambled;
       return launch;
     },
     "DOOR.SYS", HangUp::kCloseLine},
    {"WwivDoor32Socket",
     [](const Board& board, BbsNode&) {
       // E) Exec Mode DOOR32 (Socket): the caller's own telnet connection is inherited.
       BbsNode::Launch launch = WwivChain(
           board, "cd /opt/tarsel && exec tarselapp /Cfd:%H /F$OLDPWD/%R /N%N", {{"%H", "4"}});
       launch.standard_io = BbsNode::StandardIo::kNull;
       launch.socket = BbsNode::Socket::kInheritedTcp;
       launch.socket_descriptor = 4;
       return launch;
     },
     "DOOR.SYS", HangUp::kCloseLine, 0ms, true},
    {"WwivListenSocketPort",
     [](const Board& board, BbsNode& node) {
       BbsNode::Launch launch = WwivChain(
           board, "cd /opt/tarsel && exec tarselapp /Ctcp:127.0.0.1:%Z,raw /F$OLDPWD/%R /N%N",
           {{"%Z", std::to_string(node.ListenTcp())}});
       launch.standard_io = BbsNode::StandardIo::kNull;
       launch.socket = BbsNode::Socket::kListenTcp;
       return launch;
     },
     "DOOR.SYS", HangUp::kCloseLine, 20s},
    {"WwivListenUnixSocket",
     [](const Board& board, BbsNode& node) {
       board.WriteBbsFile("e/1/scratch/.keep", "");
       node.ListenUnix(board.Bbs() + "/e/1/scratch/wwivexec.sock");
       BbsNode::Launch launch = WwivChain(
           board, "cd /opt/tarsel && exec tarselapp /Cunix:$OLDPWD/%Z,raw /F$OLDPWD/%R /N%N",
           {{"%Z", "e/1/scratch/wwivexec.sock"}});
       launch.standard_io = BbsNode::StandardIo::kNull;
       launch.socket = BbsNode::Socket::kListenUnix;
       return launch;
     },
     "DOOR.SYS", HangUp::kCloseLine, 20s},
    {"MaximusXternRun",
     [](const Board& board, BbsNode&) {
       // command "xtern_run": the pseudo-terminal has kernel defaults and no window size, and
       // the relay passes the caller's telnet stream on as it is.
       BbsNode::Launch launch = MaximusOption(
           board,
           "cd /opt/tarsel && exec tarselapp /Cstdio,telnet /D/opt/maximus/run/tmp/node%K /N%k", 9);
       launch.columns = launch.rows = 0;
       return launch;
     },
     "DOOR32.SYS", HangUp::kCloseLine, 0ms, true},
    {"MaximusXternDoor32",
     [](const Board& board, BbsNode&) {
       // command "xtern_door32": the session's Unix-domain socket is inherited at the number
       // door32.sys gives; the door's standard I/O is Maximus's own terminal.
       BbsNode::Launch launch = MaximusOption(
           board, "cd /opt/tarsel && exec tarselapp /D/opt/maximus/run/tmp/node%K /N%k", 12);
       launch.standard_io = BbsNode::StandardIo::kConsoleTerminal;
       launch.socket = BbsNode::Socket::kInheritedUnix;
       launch.socket_descriptor = 12;
       return launch;
     },
     // Maximus's code sends SIGTERM when it sees the caller gone (and SIGKILL 250 ms later).
     "DOOR32.SYS", HangUp::kCloseAndTerminate, 0ms, true},
    {"MagickaStandardIo",
     [](const Board& board, BbsNode&) {
       // stdio = true: a pseudo-terminal of 80x24 that the board relays (telnet taken out), and
       // the caller's socket leaked in beside it.
       return MagickaDoor(
           board, "cd /opt/tarsel && exec tarselapp /Cstdio /F/opt/magicka/node$1/door32.sys /N$1",
           true);
     },
     "DOOR32.SYS", HangUp::kCloseLine},
    {"MagickaSocket",
     [](const Board& board, BbsNode&) {
       // stdio = false: the caller's own telnet connection at the descriptor door32.sys names.
       return MagickaDoor(
           board, "cd /opt/tarsel && exec tarselapp /F/opt/magicka/node$1/door32.sys /N$1", false);
     },
     "DOOR32.SYS", HangUp::kCloseLine, 0ms, true},
};

class BbsLaunchTest : public ::testing::TestWithParam<BbsCase> {
 protected:
  BbsLaunchTest() : board_(GetParam().drop_file_type) {}

  // Starts the door as the BBS does; empty on success, else the fault.
  std::string StartDoor() {
    const BbsNode::Launch launch = GetParam().prepare(board_, node_);
    if (!node_.Start(launch)) return "cannot start: " + node_.Error();
    if (GetParam().connect_limit.count() > 0 && !node_.AcceptDoor(GetParam().connect_limit)) {
      return "the door did not connect; the board's log:\n" + node_.Log();
    }
    return "";
  }

  // The caller's keys, as the caller's line carries them: through a telnet connection Enter is
  // CR NUL, and the client sends commands of its own now and then (here a no-operation).
  void Type(const std::string& keys) {
    if (!GetParam().telnet_keys) return node_.Type(keys);
    std::string telnet = "\xFF\xF1";
    for (char c : keys) {
      telnet += c;
      if (c == '\r') telnet += '\0';
    }
    node_.Type(telnet);
  }

  // From the intro to the menu, then into the form up to the e-mail question. Empty on success.
  std::string ToTheEmailQuestion() {
    if (!node_.WaitForScreen("[key]")) return "no intro:\n" + node_.Screen() + node_.Log();
    Type(" ");
    if (!node_.WaitForScreen("Choice:")) return "no menu:\n" + node_.Screen();
    Type("a");
    if (!node_.WaitForScreen("Apply?")) return "no apply question:\n" + node_.Screen();
    Type("\r");
    if (!node_.WaitForScreen("Name:")) return "no form:\n" + node_.Screen();
    Type("Jane Q. Doe\rjd\r");
    if (!node_.WaitForScreen("Email?")) return "no e-mail question:\n" + node_.Screen();
    return "";
  }

  Board board_;
  BbsNode node_;
};

TEST_P(BbsLaunchTest, ACallerAppliesAndQuits) {
  ASSERT_EQ(StartDoor(), "");
  ASSERT_EQ(ToTheEmailQuestion(), "");
  // The rest of the form from the e-mail answer on.
  const std::string keys = e2e::FormKeys("Jane Q. Doe");
  Type(keys.substr(keys.find("y\r")));
  ASSERT_TRUE(node_.WaitForScreen("thanks for your application")) << node_.Screen();
  Type(" ");
  ASSERT_TRUE(node_.WaitForScreen("Choice:")) << node_.Screen();
  Type("q");
  ASSERT_TRUE(node_.WaitForScreen("now returning you to Test Board")) << node_.Screen();
  Type(" ");

  EXPECT_EQ(node_.WaitForExit(), 0) << node_.Screen() << node_.Log();
  EXPECT_NE(board_.DoorFile("APPS.TXT").find(" real name: Jane Q. Doe\r\n"), std::string::npos);
  EXPECT_NE(board_.DoorFile("APP.LOG").find("john smith applied\r\n"), std::string::npos)
      << board_.DoorFile("APP.LOG");
  // Nothing went wrong on the way: the board's log holds no message of the door's.
  EXPECT_EQ(node_.Log().find("tarselapp:"), std::string::npos) << node_.Log();
}

TEST_P(BbsLaunchTest, ACallerWhoHangsUpInTheFormLeavesNothingFiled) {
  ASSERT_EQ(StartDoor(), "");
  ASSERT_EQ(ToTheEmailQuestion(), "");

  const HangUp hang_up = GetParam().hang_up;
  if (hang_up != HangUp::kSignal) node_.CloseCallerLine();
  if (hang_up == HangUp::kSignal || hang_up == HangUp::kCloseAndSignal) node_.Signal(SIGHUP);
  if (hang_up == HangUp::kCloseAndTerminate) node_.Signal(SIGTERM);

  // Boards wait from a quarter of a second (Maximus-NG) to 5 seconds (Synchronet) before they
  // kill the door; a door that waits out its line's stall limit (3 seconds) is too slow.
  EXPECT_EQ(node_.WaitForExit(2s), 0) << node_.Screen() << node_.Log();
  EXPECT_EQ(board_.DoorFile("APPS.TXT"), "");
  EXPECT_EQ(board_.DoorFile("APP.LOG").find("applied"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Bbs, BbsLaunchTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BbsCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
