// tarselapp for today's callers: a caller's terminal that speaks UTF-8 (",utf8") sees what the
// sysop sees, and a caller's raw telnet stream relayed to the door's standard I/O (",telnet", as
// WWIV and Maximus-NG relay it on a pseudo-terminal) files the same application as a clean one.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/door_terminal.h"
#include "tests/e2e/remote_caller.h"
#include "tests/e2e/run_program.h"
#include "tests/e2e/test_door_sys.h"
#include "tests/e2e/test_prompt_file.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/vt_replay.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace std::string_literals;
using test_support::VtReplay;

constexpr char kDoorSysConfig[] = "Lantern Hill BBS\r\nDemo Sysop\r\nDOOR.SYS\r\n38400\r\n";

// The demo door directory, set up for a caller of the BBS.
void PrepareDemoDoor(const test_support::ScratchDirectory& directory) {
  const fs::path demo = fs::path(__FILE__).parent_path().parent_path().parent_path() / "demo/door";
  fs::copy(demo, directory.Path(), fs::copy_options::recursive);
  directory.Write("app.cfg", kDoorSysConfig);
  directory.Write("DOOR.SYS", TestDoorSys("GR"));
}

bool Blank(char32_t glyph) {
  return glyph == U' ' || glyph == 0x00A0;
}

// The cells of rows `first`-`last` where the two screens differ, as a person sees them: the
// glyph, the background and blinking, and the foreground where there is a glyph to show it.
std::string Differences(const VtReplay& a, const VtReplay& b, int first, int last) {
  std::string differences;
  for (int row = first; row <= last; ++row) {
    for (int column = 1; column <= a.Columns(); ++column) {
      const VtReplay::Cell& x = a.At(column, row);
      const VtReplay::Cell& y = b.At(column, row);
      const uint8_t shown = Blank(x.glyph) ? 0xF0 : 0xFF;
      if (x.glyph == y.glyph &&
          (VtReplay::DosAttribute(x.pen) & shown) == (VtReplay::DosAttribute(y.pen) & shown)) {
        continue;
      }
      differences += "row " + std::to_string(row) + " column " + std::to_string(column) + "\n";
    }
  }
  return differences;
}

TEST(LineSuffixesTest, AUtf8CallerSeesTheDemoMenuBoxAsTheSysopDoes) {
  test_support::ScratchDirectory directory;
  PrepareDemoDoor(directory);
  e2e::RemoteCaller door(VtReplay::Encoding::kUtf8);
  ASSERT_TRUE(door.Start(e2e::SuiteProgram("tarselapp"), directory.Path(),
                         e2e::RemoteCaller::SysopConsole::kTerminal, "fd:3,utf8"))
      << door.Error();
  ASSERT_TRUE(door.WaitForScreen("[press any key]")) << door.Screen();
  door.Type(" ");
  const std::string prompt = "Your choice [A/V/?/Q]:";
  ASSERT_TRUE(door.WaitForScreen(prompt)) << door.Screen();
  ASSERT_TRUE(door.WaitForSysopScreen(prompt)) << door.SysopScreen().Text();

  const std::string caller = door.Screen();
  EXPECT_NE(caller.find("┌──────"), std::string::npos) << caller;
  EXPECT_NE(caller.find("[A]  Apply for access to the board"), std::string::npos) << caller;
  EXPECT_NE(caller.find("░▒▓"), std::string::npos) << caller;
  EXPECT_EQ(caller.find("\uFFFD"), std::string::npos) << caller;  // nothing that is no UTF-8
  // Row 25 is the sysop's status line.
  EXPECT_EQ(Differences(door.CallerScreen(), door.SysopScreen(), 1, 24), "")
      << "caller:\n"
      << caller << "sysop:\n"
      << door.SysopScreen().Text();

  door.Type("q");
  ASSERT_TRUE(door.WaitForScreen("now returning you to Lantern Hill BBS.")) << door.Screen();
  door.Type(" ");
  EXPECT_EQ(door.WaitForExit(), 0);
}

// One application, typed as the keys of each screen; each step waits for its screen first.
struct Step {
  std::string_view waits_for;
  std::string keys;
};

// Runs tarselapp with the caller on its standard I/O, a pseudo-terminal whose other side the test
// writes as the BBS's relay would; the APPS.TXT it leaves, or the fault.
std::string ApplicationFiled(const std::string& line, const std::vector<Step>& steps,
                             std::string& fault) {
  test_support::ScratchDirectory directory;
  directory.Write("app.cfg", kDoorSysConfig);
  directory.Write("STRINGS.DAT", TestPromptFile());
  directory.Write("DOOR.SYS", TestDoorSys("GR"));
  e2e::DoorTerminal caller(VtReplay::Encoding::kCp437);
  if (!caller.Start(e2e::SuiteProgram("tarselapp"), directory.Path(), {}, {{"DOOR_COM1", line}})) {
    fault = caller.Error();
    return "";
  }
  for (const Step& step : steps) {
    if (!caller.WaitForScreen(step.waits_for)) {
      fault = "no \"" + std::string(step.waits_for) + "\":\n" + caller.Screen();
      return "";
    }
    caller.Type(step.keys);
  }
  const std::optional<int> exit_code = caller.WaitForExit();
  if (exit_code != 0) {
    fault =
        "exit code " + (exit_code ? std::to_string(*exit_code) : "none") + ":\n" + caller.Screen();
    return "";
  }
  return directory.Exists("APPS.TXT") ? directory.Read("APPS.TXT") : "";
}

// The steps from the intro to the end: `key` the key that leaves the intro, `enter` the caller's
// Enter key and `form` the keys of the whole form.
std::vector<Step> Visit(const std::string& key, const std::string& enter, const std::string& form) {
  return {
      {"[key]", key},
      {"Choice:", "a"},
      {"Apply?", enter},
      {"Name:", form},
      {"thanks for your application", " "},
      {"Choice:", "q"},
      {"now returning you to Test Board", " "},
  };
}

// The telnet client's options arrive late, its Enter is CR NUL (once CR LF), its window size
// arrives as a subnegotiation (in the middle of an answer too, and once with a width of 255, whose
// FFh is doubled), and an FFh it sends is IAC IAC, which the field leaves out as it does a clean
// caller's FFh.
TEST(LineSuffixesTest, ATelnetStreamOnStandardIoFilesWhatACleanCallerFiles) {
  // A client's late answers to the BBS's negotiation: WILL terminal type, DO echo.
  const std::string negotiation = "\xFF\xFB\x18\xFF\xFD\x01";
  const std::string naws = "\xFF\xFA\x1F\x00\x50\x00\x18\xFF\xF0"s;
  const std::string wide_naws = "\xFF\xFA\x1F\x00\xFF\xFF\x00\x18\xFF\xF0"s;
  std::string clean_form = e2e::FormKeys("Jane\xFFQ. Doe");
  std::string telnet_form = naws + e2e::FormKeys("Ja" + wide_naws + "ne\xFF\xFFQ. Doe");
  for (size_t at = 0, enters = 0; (at = telnet_form.find('\r', at)) != std::string::npos;
       ++enters) {
    telnet_form.insert(at + 1, enters == 3 ? "\n" : "\0"s);
    at += 2;
  }

  std::string fault;
  const std::string clean = ApplicationFiled("stdio", Visit(" ", "\r", clean_form), fault);
  ASSERT_EQ(fault, "");
  ASSERT_NE(clean.find(" real name: JaneQ. Doe\r\n"), std::string::npos) << clean;
  const std::string telnet = ApplicationFiled(
      "stdio,telnet", Visit(negotiation + " ", "\r\0"s + naws, telnet_form), fault);
  ASSERT_EQ(fault, "");
  EXPECT_EQ(telnet, clean);
}

}  // namespace
