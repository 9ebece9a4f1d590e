// The writer and the screen-file display send runs of bytes, not one call per byte; the caller must
// get exactly the bytes, and the sysop's screen exactly the cells, that a byte-at-a-time display
// gives (tests/support/byte_at_a_time.h). Each case runs both ways on a stage of its own (console,
// port, clock) and compares everything the display leaves behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "door/door_session.h"
#include "door/door_start.h"
#include "door/line/port.h"
#include "door/output_writer.h"
#include "door/screen_file.h"
#include "platform/console/screen.h"
#include "platform/files/program_exit.h"
#include "tests/support/byte_at_a_time.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_port.h"
#include "tests/support/test_console.h"

namespace {

using namespace std::string_literals;
using door::Session;

enum class Side { kCaller, kSysop };

// Keys typed at a time: before the display (`at_ms` 0) or at the nth More? prompt (n seconds
// later: the display itself takes no time on the test clock, so they reach that prompt).
struct Keys {
  Side side;
  uint64_t at_ms;
  std::string bytes;
};

// The session the display runs in.
struct Stage {
  bool local;
  uint8_t graphics_level;
  bool auto_pause;
  std::string more_prompt;
};
const Stage kRemoteAnsi{false, 3, false, ""};
const Stage kLocalSession{true, 3, false, ""};
const Stage kCallerWithoutAnsi{false, 1, false, ""};
const Stage kAutoPause{false, 3, true, ""};
const Stage kOwnMorePrompt{false, 3, false, "|14Continue? |07"};

// Everything a display leaves behind that the caller or the sysop can see.
struct Outcome {
  int exit_code = 0;
  std::string sent;
  std::vector<platform::Cell> cells;
  int column = 0, row = 0, window_top = 0, window_bottom = 0;
  uint8_t attribute = 0;
  uint8_t fore = 0, back = 0;
  bool graphics = false;
  bool key_pending = false;
  char pending_key = 0;
  size_t caller_bytes_left = 0;
  bool sysop_keys_left = false;
  int bells = 0;
  uint64_t clock_ms = 0;
  bool operator==(const Outcome&) const = default;
};

// Where the run path's outcome first differs from the byte path's.
testing::AssertionResult SameOutcome(const Outcome& runs, const Outcome& bytes) {
  if (runs == bytes) return testing::AssertionSuccess();
  auto failure = testing::AssertionFailure();
  if (runs.sent != bytes.sent) {
    size_t at = 0;
    while (at < runs.sent.size() && at < bytes.sent.size() && runs.sent[at] == bytes.sent[at]) ++at;
    const size_t from = at < 20 ? 0 : at - 20;
    return failure << "the caller's bytes differ from offset " << at << " of " << runs.sent.size()
                   << " / " << bytes.sent.size() << ": runs "
                   << testing::PrintToString(runs.sent.substr(from, 60)) << ", bytes "
                   << testing::PrintToString(bytes.sent.substr(from, 60));
  }
  for (size_t cell = 0; cell < runs.cells.size(); ++cell) {
    if (!(runs.cells[cell] == bytes.cells[cell])) {
      return failure << "the screen differs at column " << cell % 80 + 1 << ", row "
                     << cell / 80 + 1;
    }
  }
  return failure << "the screen's cells and the caller's bytes agree, but the state does not "
                    "(exit code, cursor, window, colours, keys left or clock)";
}

// A session after start-up on a stage of its own, `show` run on it as the whole program.
template <typename Show>
Outcome Display(const Stage& session, const std::vector<Keys>& keys, Show&& show) {
  test_support::FakeClock clock;
  test_support::ScopedClock use_clock(clock);
  // As the door has it: a Ctrl-C is a key, and writes do not read the keyboard.
  test_support::TestConsole console(platform::ConsoleOptions{.ctrl_break_ends_program = false});
  test_support::FakePort port;
  door::InstallPort(&port);
  platform::ExitProc = nullptr;
  door::DoorLoadInit();
  Session.LocalMode = session.local;
  Session.GraphicsLevel = session.graphics_level;
  Session.Graphics = session.graphics_level >= 3;
  Session.AutoPause = session.auto_pause;
  Session.MorePromptText = session.more_prompt;
  Session.CurFore = 7;
  Session.CurBack = 0;
  Session.LineCount = 1;
  Session.ChatAllowed = true;
  Session.StatusLineOn = false;
  platform::Screen& screen = console.GetScreen();
  screen.SetWindow(1, 1, 80, 24);
  screen.SetAttribute(0x07);
  screen.ClearWindow();
  for (const Keys& k : keys) {
    if (k.side == Side::kCaller) {
      port.ReceiveAt(k.at_ms, k.bytes);
    } else {
      console.Keys().AddAt(k.at_ms, k.bytes);
    }
  }

  Outcome outcome;
  outcome.exit_code = platform::RunProgram(show);
  outcome.sent = port.Sent();
  for (int row = 1; row <= platform::Screen::kRows; ++row) {
    for (int column = 1; column <= platform::Screen::kColumns; ++column) {
      outcome.cells.push_back(screen.At(column, row));
    }
  }
  outcome.column = screen.AbsoluteCursorColumn();
  outcome.row = screen.AbsoluteCursorRow();
  outcome.window_top = screen.WindowTop();
  outcome.window_bottom = screen.WindowBottom();
  outcome.attribute = screen.Attribute();
  outcome.fore = Session.CurFore;
  outcome.back = Session.CurBack;
  outcome.graphics = Session.Graphics;
  outcome.key_pending = Session.KeyPending;
  outcome.pending_key = Session.PendingKey;
  outcome.caller_bytes_left = port.BytesLeft();
  outcome.sysop_keys_left =
      !console.Keys().Exhausted() || console.GetKeyboard().DecodedKeyByteWaiting();
  outcome.bells = screen.TakeBells();
  outcome.clock_ms = clock.MonotonicMs();
  door::InstallPort(nullptr);
  platform::ExitProc = nullptr;
  return outcome;
}

class RunPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    directory_ = std::filesystem::temp_directory_path() /
                 ("run_path_test_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(directory_);
    std::filesystem::current_path(directory_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(directory_);
  }

  static void WriteFile(const std::string& name, std::string_view bytes) {
    FILE* file = std::fopen(name.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }

 private:
  std::filesystem::path previous_;
  std::filesystem::path directory_;
};

// Lines of text, each ended by CR LF: "Line 1" to "Line n".
std::string Lines(int count) {
  std::string text;
  for (int n = 1; n <= count; ++n) text += "Line " + std::to_string(n) + "\r\n";
  return text;
}

// ANSI art of about `size` bytes whose escape sequences fall across every run edge of the display
// (every kBytesBetweenKeyChecks bytes, and the reader's 64 KB blocks): each colour change is
// shifted by one byte against the last, so some start, end or break at every offset.
std::string ArtAcrossRunEdges(size_t size) {
  const std::string sequences[] = {"\x1b[1;33m",
                                   "\x1b[0;44m",
                                   "\x1b[10;5H",
                                   "\x1b[K",
                                   "\x1b[2A",
                                   "\x1b[s",
                                   "\x1b[u",
                                   "\x1b[6n",  // answered to the caller among the bytes
                                   "\x1b"
                                   "7\x1b"
                                   "8"};
  std::string art;
  for (size_t k = 0; art.size() < size; ++k) {
    art += std::string(k % 97 + 1, static_cast<char>('A' + k % 26));
    art += sequences[k % std::size(sequences)];
    if (k % 5 == 0) art += "\r\n";
    if (k % 11 == 0) art += "\t\xDB\xB1";
  }
  return art;
}

std::vector<Keys> AtPrompts(Side side, std::string_view answers) {
  std::vector<Keys> keys;
  for (size_t n = 0; n < answers.size(); ++n) {
    keys.push_back({side, 1000 * (n + 1), std::string(1, answers[n])});
  }
  return keys;
}

TEST_F(RunPathTest, ScreenFilesShowAsByteByByte) {
  const std::string art = ArtAcrossRunEdges(3 * door::kBytesBetweenKeyChecks + 70000);
  struct Case {
    const char* name;
    std::string file;
    bool paging;
    Stage session;
    std::vector<Keys> keys;
  };
  const Case cases[] = {
      {"plain text, paging, yes", Lines(30), true, kRemoteAnsi, AtPrompts(Side::kCaller, "y")},
      {"plain text, paging, no", Lines(30), true, kRemoteAnsi, AtPrompts(Side::kCaller, "n")},
      {"exactly a page", Lines(23), true, kRemoteAnsi, AtPrompts(Side::kCaller, "y")},
      {"two pages and more, sysop answers", Lines(50), true, kRemoteAnsi,
       AtPrompts(Side::kSysop, "yy")},
      {"no paging", Lines(50), false, kRemoteAnsi, {}},
      {"own More? prompt", Lines(24), true, kOwnMorePrompt, AtPrompts(Side::kCaller, "x")},
      {"ANSI art across run edges, no paging", art, false, kRemoteAnsi, {}},
      {"ANSI art across run edges, paging", art, true, kRemoteAnsi,
       AtPrompts(Side::kCaller, std::string(600, 'y'))},
      {"ANSI art, local session", art, false, kLocalSession, {}},
      {"ANSI art, caller without ANSI", art, false, kCallerWithoutAnsi, {}},
      {"zero bytes are never sent",
       "a\0b\0\0\r\n\0"s + art.substr(0, 9000) + "\0"s,
       false,
       kRemoteAnsi,
       {}},
      {"Ctrl-Z ends the text", "abc\x1b[1"s + "\x1a" + "\x1b[2Jrest", false, kRemoteAnsi, {}},
      {"Ctrl-Z after a block", art.substr(0, 70000) + "\x1a" + art, false, kRemoteAnsi, {}},
      {"RIP screen", "!|*|1K|w0000271610|c0F|Y00000100|Ls6\r\n!|#|#|#\r\n"s, true, kRemoteAnsi, {}},
      {"stop key before the display", Lines(10), true, kRemoteAnsi, {{Side::kCaller, 0, " "}}},
      {"sysop's stop key", Lines(10), true, kRemoteAnsi, {{Side::kSysop, 0, "S"}}},
      {"other keys are read one a byte", Lines(10), true, kRemoteAnsi, {{Side::kCaller, 0, "xyz"}}},
      {"other keys, then a stop", Lines(10), true, kRemoteAnsi, {{Side::kCaller, 0, "xys"}}},
      {"more keys than bytes", "ab", true, kRemoteAnsi, {{Side::kCaller, 0, "xyzs"}}},
      {"sysop's cursor key", Lines(3), true, kRemoteAnsi, {{Side::kSysop, 0, "\0H"s}}},
      {"keys typed after the answer",
       Lines(40),
       true,
       kRemoteAnsi,
       {{Side::kCaller, 1000, "yx"}, {Side::kCaller, 2000, "q"}}},
      {"a stop typed after the answer",
       Lines(40),
       true,
       kRemoteAnsi,
       {{Side::kCaller, 1000, "ys"}}},
      {"n and a stop key", Lines(40), true, kRemoteAnsi, {{Side::kCaller, 1000, "n "}}},
      {"no answer: the idle limit", Lines(30), true, kRemoteAnsi, {}},
      {"empty file", "", true, kRemoteAnsi, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("screen.ans", c.file);
    const Outcome runs =
        Display(c.session, c.keys, [&] { door::ShowFile("screen.ans", c.paging); });
    const Outcome bytes = Display(
        c.session, c.keys, [&] { test_support::ShowFileByteAtATime("screen.ans", c.paging); });
    EXPECT_TRUE(SameOutcome(runs, bytes));
  }
}

TEST_F(RunPathTest, PromptsWriteAsCharacterByCharacter) {
  struct Case {
    std::string text;
    Stage session;
  };
  const std::string long_prompt = "|09" + std::string(120, 'w') + "|CR|12" + std::string(90, 'v');
  std::string many_lines;
  for (int n = 0; n < 30; ++n) many_lines += "|1" + std::to_string(n % 6) + "line|CR";
  const Case cases[] = {
      {"|09More? |07[|10Y|07/|03n|07]", kRemoteAnsi},
      {"plain text", kRemoteAnsi},
      {"||09x|7|crab|CR|$F|20 on red| 7|-5|", kRemoteAnsi},
      {"ANSI inside: \x1b[1;31mred\x1b[0m and \x1b[2J", kRemoteAnsi},
      {"split \x1b[1;", kRemoteAnsi},
      {"33mafter", kRemoteAnsi},
      {long_prompt, kRemoteAnsi},
      {long_prompt, kLocalSession},
      {long_prompt, kCallerWithoutAnsi},
      {many_lines, kAutoPause},
      {"tabs\tand\fform feeds\a\b", kRemoteAnsi},
      // The emulation's answer to a cursor position query follows the query to the caller.
      {"where\x1b[6nam I\x1b\x1b[nnow\x1b[6n", kRemoteAnsi},
      {"where\x1b[6nam I", kLocalSession},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The automatic pause answers with the sysop's keys.
    const std::vector<Keys> keys = {{Side::kSysop, 0, std::string(40, ' ')}};
    const Outcome runs = Display(c.session, keys, [&] {
      door::PipeWrite(c.text);
      door::PipeWriteLn(c.text);
    });
    const Outcome bytes = Display(c.session, keys, [&] {
      test_support::PipeWriteByteAtATime(c.text);
      test_support::PipeWriteByteAtATime(c.text);
      door::NewLine();
    });
    EXPECT_TRUE(SameOutcome(runs, bytes));
  }
}

}  // namespace
