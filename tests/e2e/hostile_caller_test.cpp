// A caller who types paths, control bytes and terminal sequences into the application form. The
// door names every file it opens itself, so the answers can only become text in APPS.TXT; and the
// sysop's terminal shows the caller's bytes as glyphs of the PC character set, so no sequence of
// the caller's ever reaches it (a title change, a query that makes the terminal answer, a device
// control string, a hyperlink, a bell).
//
// The door runs as a BBS runs it, with the caller on an inherited socket that passes every byte
// unchanged (no telnet), and with a pseudo-terminal as the sysop's console.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/pty_session.h"
#include "tests/e2e/run_program.h"
#include "tests/e2e/test_door_sys.h"
#include "tests/e2e/test_prompt_file.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/vt_replay.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr char kConfig[] = "Test board\r\nSam Sysop\r\nDOOR.SYS\r\n38400\r\n";

// What the caller types into a field (Enter follows), and what the field keeps of it.
struct Answer {
  std::string typed;
  std::string kept;
};

using namespace std::string_literals;

// In the order of the questions; the e-mail question between the handle and the address is
// answered Yes. A NUL right after the Enter of the answer before is the NUL of a telnet client's
// Enter (CR NUL), and dropped.
const Answer kAnswers[] = {
    {"../../../etc/passwd", "../../../etc/passwd"},        // real name
    {"\x1b]0;owned\x07", "]0;owned"},                      // handle: window title
    {"\x1bP+q544e\x1b\\", "P+q544e\\"},                    // e-mail: terminal query
    {"APPS.TXT\0STRINGS.DAT"s, "APPS.TXT\0STRINGS.DAT"s},  // address: a NUL is kept
    {"\xff\xfd\x18", ""},                                  // birthdate: a telnet request
    {"\23331mRed", "31mRed"},                              // country: 8-bit CSI (9Bh)
    {"|15|CR/dev/tty", "|15|CR/dev/tty"},                  // city: pipe codes stay text
    {"\x1b[", "["},                                        // state
    {"\x1b[6n\x1b[c", "[6n[c"},                            // BBS name: cursor and device
    {"\x05\x1b[>c", "[>c"},                                // BBS number: answerback
    {"..\\..\\x", "..\\..\\x"},                            // software
    {"\x1b[2J\033c", "[2Jc"},                              // NUP: clear and reset
    {"\x07\x07\x07", ""},                                  // hours: bells
    {"\0\0"s, "\0"s},                                      // mailer number: one is Enter's
    {"~/.profile\x7f\x7f", "~/.profile"},                  // mailer type
    {"\x1b]52", "]52"},                                    // baud
    {"\x1b]52;c;", "]52;c;"},                              // modem flags: clipboard
    {"\x1b]8;;file:///etc/passwd\x07link\x1b]8;;\x07", "]8;;file:///etc/passwdlink]8;;"},
    {"\x1bP$q\"p\x1b\\", "P$q\"p\\"},
    {"\xff\xff\xff", ""},
    {"\xffY", "Y"},  // hub
};

// APPS.TXT after the application: the record's lines, the e-mail address after the state.
std::string ExpectedRecord() {
  auto kept = [](int question) { return kAnswers[question].kept; };
  const char* const kLabels[] = {
      " real name: ", " handle: ",     " address: ",       " birthdate: ", " country: ",
      " city: ",      " state: ",      " email address: ", " bbs name: ",  " bbs number: ",
      " software: ",  " NUP: ",        " hours: ",         " mailer #: ",  " mailer type: ",
      " baud: ",      " modem flags: "};
  const int kQuestionOfLine[] = {0, 1, 3, 4, 5, 6, 7, 2, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  std::string record = "tarsel app v2.0 by Fennick Marr\r\n" + std::string(27, '~') + "\r\n\r\n";
  for (int line = 0; line < 17; ++line) {
    record += kLabels[line] + kept(kQuestionOfLine[line]) + "\r\n";
  }
  record += " - nets carried\r\n";
  for (int net = 17; net < 20; ++net) record += " " + kept(net) + "\r\n";
  record += " consider being a hub? " + kept(20) + "\r\n\r\n" + std::string(26, '~') + "\r\n";
  return record;
}

class HostileCallerTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (caller_ >= 0) ::close(caller_);
  }

  // Starts the door with the caller on the other end of a socketpair.
  void Start() {
    directory_.Write("app.cfg", kConfig);
    directory_.Write("STRINGS.DAT", TestPromptFile());
    directory_.Write("DOOR.SYS", TestDoorSys());
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    caller_ = ends[0];
    // The door's end is inherited across the exec under its own number.
    ASSERT_EQ(::fcntl(ends[1], F_SETFD, 0), 0);
    const bool started =
        sysop_.Start({.program = SuiteProgram("tarselapp"),
                      .arguments = {},
                      .working_directory = directory_.Path(),
                      .environment = {{"DOOR_COM1", "fd:" + std::to_string(ends[1]) + ",raw"}}});
    ::close(ends[1]);
    ASSERT_TRUE(started) << sysop_.Error();
  }

  // Waits until the sysop's screen shows `text`, taking in what the caller receives meanwhile.
  bool WaitForScreen(std::string_view text, std::chrono::milliseconds timeout = 15s) {
    const Clock::time_point deadline = Clock::now() + timeout;
    while (true) {
      screen_.Feed(std::string_view(sysop_.Output()).substr(replayed_));
      replayed_ = sysop_.Output().size();
      if (screen_.Text().find(text) != std::string::npos) return true;
      if (Clock::now() >= deadline) return false;
      DrainCaller();
      sysop_.WaitForQuiet(10ms, 100ms);
    }
  }

  void Type(std::string_view keys) {
    while (!keys.empty()) {
      ssize_t n = ::send(caller_, keys.data(), keys.size(), MSG_NOSIGNAL);
      if (n <= 0) return;
      keys.remove_prefix(static_cast<size_t>(n));
    }
  }

  void DrainCaller() {
    char buffer[65536];
    while (::recv(caller_, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
    }
  }

  test_support::ScratchDirectory directory_;
  PtySession sysop_;
  test_support::VtReplay screen_{80, 25};
  size_t replayed_ = 0;
  int caller_ = -1;
};

// True when `bytes` is well-formed UTF-8: no lone byte of the caller's (FFh, a C1 control) got
// through as it was.
bool IsUtf8(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    const unsigned char lead = static_cast<unsigned char>(bytes[i]);
    const size_t length = lead < 0x80           ? 1
                          : (lead >> 5) == 0x6  ? 2
                          : (lead >> 4) == 0xE  ? 3
                          : (lead >> 3) == 0x1E ? 4
                                                : 0;
    if (length == 0 || i + length > bytes.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(bytes[i + k]) >> 6) != 0x2) return false;
    }
    i += length;
  }
  return true;
}

TEST_F(HostileCallerTest, AnswersBecomeTextInAppsTxtAndGlyphsOnTheSysopsTerminal) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(WaitForScreen("[key]")) << screen_.Text();
  Type(" ");
  ASSERT_TRUE(WaitForScreen("Choice:")) << screen_.Text();
  Type("a");
  ASSERT_TRUE(WaitForScreen("Apply?")) << screen_.Text();
  Type("\r");
  ASSERT_TRUE(WaitForScreen("Name:")) << screen_.Text();
  std::string keys;
  for (size_t question = 0; question < std::size(kAnswers); ++question) {
    if (question == 2) keys += "y\r";  // the e-mail question
    keys += kAnswers[question].typed + "\r";
  }
  Type(keys);
  ASSERT_TRUE(WaitForScreen("thanks for your application")) << screen_.Text();
  Type(" ");
  ASSERT_TRUE(WaitForScreen("Choice:")) << screen_.Text();
  Type("q");
  ASSERT_TRUE(WaitForScreen("now returning you to Test Board")) << screen_.Text();
  Type(" ");
  ASSERT_EQ(sysop_.WaitForExit(15s), std::optional<int>(0));

  // Only the door's own two files were written, and the answers are text in the record.
  EXPECT_EQ(directory_.Entries(), (std::vector<std::string>{"APP.LOG", "APPS.TXT", "DOOR.SYS",
                                                            "STRINGS.DAT", "app.cfg"}));
  EXPECT_EQ(directory_.Read("APPS.TXT"), ExpectedRecord());
  EXPECT_EQ(directory_.Read("APP.LOG"), "tarsel application - version 2.0 by Fennick Marr\r\n" +
                                            std::string(44, '~') +
                                            "\r\n\r\njohn smith applied\r\n");
  EXPECT_EQ(directory_.Read("DOOR.SYS"), TestDoorSys());

  // The sysop's terminal got the renderer's own sequences only.
  const std::string& terminal = sysop_.Output();
  // OSC, DCS, APC, PM, a full reset, BEL, ENQ.
  for (std::string_view foreign : {"\x1b]", "\x1bP", "\x1b_", "\x1b^", "\033c", "\x07", "\x05"}) {
    EXPECT_EQ(terminal.find(foreign), std::string::npos)
        << ::testing::PrintToString(std::string(foreign));
  }
  EXPECT_TRUE(IsUtf8(terminal));
  EXPECT_EQ(screen_.Unhandled(), 0);
  EXPECT_EQ(screen_.Bells(), 0);
}

}  // namespace
}  // namespace e2e
