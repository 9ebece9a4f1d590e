#include "door/screen_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "door/door_session.h"
#include "door/key_wait.h"
#include "tests/door/scripted_door_session.h"
#include "tests/support/test_console.h"

namespace {

using namespace std::string_literals;
using door::Session;
using door_test::Line;
using door_test::ScriptedDoorSession;

constexpr std::string_view kMorePrompt =
    "\x1b[1;34mMore? \x1b[0;37m[\x1b[1;32mY\x1b[0;37m/\x1b[0;36mn\x1b[0;37m]";
// SetColors back to light grey on black.
constexpr std::string_view kGreyOnBlack = "\x1b[0;37m\x1b[40m";

// Numbered lines "Line 01" ... each ended by CR LF.
std::string NumberedLines(int first, int last) {
  std::string text;
  for (int n = first; n <= last; ++n) {
    text += (n < 10 ? "Line 0" : "Line ") + std::to_string(n) + "\r\n";
  }
  return text;
}

class ShowFileTest : public ScriptedDoorSession {
 protected:
  // Keys for a More? prompt. The display takes no time on the test clock, so keys due a second
  // from now reach the prompt and not the stop-key test during the display.
  void CallerAnswersLater(std::string_view keys) {
    CallerTypesAt(clock.MonotonicMs() + 1000, keys);
  }
  void SysopAnswersLater(std::string_view keys) { SysopTypesAt(clock.MonotonicMs() + 1000, keys); }
};

// Which variant a base name shows, by display kind and the files present; each file holds its
// own extension as text.
TEST_F(ShowFileTest, ChoosesTheVariantForTheDisplayKind) {
  struct Case {
    int level;
    std::vector<std::string> present;
    std::string shown;  // the extension shown, or the file a missing-file line names
  };
  const Case cases[] = {
      {1, {"asc", "ans", "rip"}, "asc"},
      {1, {"ans"}, "missing menu.asc"},
      {2, {"asc", "ans"}, "asc"},
      {0, {"asc", "ans"}, "asc"},
      {3, {"asc"}, "asc"},
      {3, {"asc", "ans"}, "ans"},
      {3, {"rip"}, "missing menu.ans"},
      {5, {"ans"}, "ans"},
      {5, {"asc"}, "asc"},
      {5, {"asc", "ans", "rip"}, "rip"},
      {5, {}, "missing menu.rip"},
      {4, {"asc", "ans", "rip"}, "asc"},
      {9, {"asc", "ans", "rip"}, "asc"},
      {9, {"ans"}, "missing menu.asc"},
  };
  for (const Case& c : cases) {
    StartSession(Line::kRemote, false);
    for (const char* extension : {"asc", "ans", "rip"}) std::remove(("menu."s + extension).c_str());
    for (const std::string& extension : c.present) WriteBytes("menu." + extension, extension);
    Session.GraphicsLevel = static_cast<uint8_t>(c.level);
    door::ShowFile("menu", true);
    const std::string sent = Sent();
    const std::string label = "level " + std::to_string(c.level) + " -> " + c.shown;
    if (c.shown.starts_with("missing ")) {
      EXPECT_NE(sent.find(c.shown.substr(8) + " \x1b[1;31mMissing!"), std::string::npos) << label;
    } else {
      EXPECT_EQ(sent, c.shown + std::string(kGreyOnBlack)) << label;
    }
  }
}

TEST_F(ShowFileTest, FindsAFileWhateverTheCaseOfItsName) {
  StartSession(Line::kRemote, true);
  WriteBytes("MENU.ANS", "ansi menu");
  WriteBytes("Apps.Txt", "filed applications");
  Session.GraphicsLevel = 3;
  door::ShowFile("menu", true);
  Session.GraphicsLevel = 5;
  door::ShowFile("APPS.TXT", true);  // a full name gets no extension, whatever the level
  EXPECT_EQ(Sent(), "ansi menu" + std::string(kGreyOnBlack) + "filed applications" +
                        std::string(kGreyOnBlack));
}

TEST_F(ShowFileTest, MissingFileIsOneLineAndGraphicsComesBack) {
  StartSession(Line::kRemote, false);
  Session.GraphicsLevel = 1;
  door::ShowFile("menu", true);
  EXPECT_EQ(Sent(),
            "\x1b[1;31mFile: \x1b[1;36mmenu.asc \x1b[1;31mMissing! Please tell the SysOp.\r\n" +
                std::string(kGreyOnBlack));
  EXPECT_EQ(Row(1), "File: menu.asc Missing! Please tell the SysOp.");
  EXPECT_FALSE(Session.Graphics);
  EXPECT_EQ(Session.CurFore, 7);
}

TEST_F(ShowFileTest, EndsAtCtrlZAndNeverSendsAZeroByte) {
  const std::pair<std::string, std::string> cases[] = {
      {"abc\x1a"s + "def", "abc"},
      {"a\0b\0\r\n"s, "ab\r\n"},
      {"\x1a", ""},
      {"", ""},
  };
  for (const auto& [content, shown] : cases) {
    StartSession(Line::kRemote, true);
    WriteBytes("screen.ans", content);
    door::ShowFile("screen", false);
    EXPECT_EQ(Sent(), shown + std::string(kGreyOnBlack)) << testing::PrintToString(content);
  }
}

TEST_F(ShowFileTest, PausesAfterEvery23LinesAndNStops) {
  struct Case {
    std::string key;
    std::string after_prompt;
  };
  const Case cases[] = {
      {"n", ""},
      {"N", ""},
      {"y", NumberedLines(24, 30)},
      {"\r", NumberedLines(24, 30)},
  };
  for (const Case& c : cases) {
    StartSession(Line::kRemote, false);
    WriteBytes("long.asc", NumberedLines(1, 30));
    CallerAnswersLater(c.key);
    door::ShowFile("long", true);
    // The LF that completes line 23 gives way to the prompt's own line end.
    const std::string page = NumberedLines(1, 22) + "Line 23\r";
    EXPECT_EQ(Sent(), page + "\r\n" + std::string(kMorePrompt) + std::string(12, '\b') +
                          std::string(kGreyOnBlack) + c.after_prompt + std::string(kGreyOnBlack))
        << testing::PrintToString(c.key);
    EXPECT_EQ(port.BytesLeft(), 0u);
  }
}

TEST_F(ShowFileTest, ErasesThePromptOnTheLocalScreen) {
  StartSession(Line::kLocal, false);
  WriteBytes("long.asc", NumberedLines(1, 23) + "Line 24");
  SysopAnswersLater("y");
  door::ShowFile("long", true);
  EXPECT_EQ(Row(23), "Line 23");
  EXPECT_EQ(Row(24), "Line 24");  // on the prompt's row, cleared to its end
  EXPECT_FALSE(Session.Graphics);
}

TEST_F(ShowFileTest, FileOfExactly23LinesShowsThePromptAfterItsLastLine) {
  StartSession(Line::kRemote, false);
  WriteBytes("page.asc", NumberedLines(1, 23));
  CallerAnswersLater("y");
  door::ShowFile("page", true);
  const std::string sent = Sent();
  EXPECT_EQ(sent.find("More?"), sent.rfind("More?"));
  EXPECT_TRUE(sent.ends_with(std::string(12, '\b') + std::string(kGreyOnBlack) +
                             std::string(kGreyOnBlack)));
}

TEST_F(ShowFileTest, WithoutPagingShowsEverything) {
  StartSession(Line::kRemote, false);
  WriteBytes("long.asc", NumberedLines(1, 50));
  door::ShowFile("long", false);
  EXPECT_EQ(Sent(), NumberedLines(1, 50) + std::string(kGreyOnBlack));
}

TEST_F(ShowFileTest, OwnMorePromptIsErasedByItsVisibleLength) {
  StartSession(Line::kRemote, false);
  WriteBytes("long.asc", NumberedLines(1, 24));
  Session.MorePromptText = "|14Continue?";
  CallerAnswersLater("y");
  door::ShowFile("long", true);
  EXPECT_NE(Sent().find("\x1b[1;33mContinue?" + std::string(9, '\b') + "\x1b[0;37m"),
            std::string::npos);
}

// A key typed as the screen begins: a blank or "S" stops it before its first byte, any other key is
// read and dropped.
TEST_F(ShowFileTest, StopKeysDuringTheDisplay) {
  struct Case {
    std::string key;
    bool stops;
  };
  const Case cases[] = {{" ", true}, {"s", true}, {"S", true}, {"x", false}, {"n", false}};
  for (const Case& c : cases) {
    StartSession(Line::kRemote, false);
    WriteBytes("screen.asc", "abc");
    CallerTypes(c.key);
    door::ShowFile("screen", true);
    EXPECT_EQ(Sent(), (c.stops ? "" : "abc") + std::string(kGreyOnBlack)) << c.key;
    EXPECT_EQ(port.BytesLeft(), 0u) << c.key;
  }
}

// The display's work takes time: every block sent costs a millisecond of the test clock. Once
// `key_after` bytes have gone out, a key reaches the door from the caller or the sysop.
class WorkingPort : public test_support::FakePort {
 public:
  WorkingPort(test_support::FakeClock& clock, size_t key_after, std::function<void()> type_key)
      : clock_(clock), key_after_(key_after), type_key_(std::move(type_key)) {}
  void PortSend(std::string_view text) override {
    FakePort::PortSend(text);
    clock_.Advance(1);
    sent_ += text.size();
    if (type_key_ && sent_ >= key_after_) std::exchange(type_key_, nullptr)();
  }

 private:
  test_support::FakeClock& clock_;
  size_t key_after_;
  std::function<void()> type_key_;
  size_t sent_ = 0;
};

// A stop key that reaches the door while the screen goes out stops it within the bytes between two
// key checks, and nothing after the stop is sent.
TEST_F(ShowFileTest, StopKeyArrivingMidwayStopsWithinTheBytesBetweenKeyChecks) {
  // As in the door: writes do not read the keyboard, only the key checks do.
  test_support::TestConsole door_console(
      platform::ConsoleOptions{.ctrl_break_ends_program = false});
  const std::string screen = NumberedLines(1, 4000);
  for (const size_t key_after : {size_t{1}, size_t{5000}, size_t{33333}}) {
    for (const bool from_caller : {true, false}) {
      const std::string label = std::to_string(key_after) + (from_caller ? " caller" : " sysop");
      WorkingPort working(clock, key_after, [&] {
        if (from_caller) {
          working.Receive("s");
        } else {
          door_console.Keys().AddAt(clock.MonotonicMs(), " ");
        }
      });
      StartSession(Line::kRemote, true);
      door::InstallPort(&working);
      WriteBytes("screen.asc", screen);
      door::ShowFile("screen", false);
      const std::string sent = working.Sent();
      ASSERT_TRUE(sent.ends_with(kGreyOnBlack)) << label;
      const size_t shown = sent.size() - kGreyOnBlack.size();
      EXPECT_EQ(sent.substr(0, shown), screen.substr(0, shown)) << label;
      EXPECT_GE(shown, key_after) << label;
      EXPECT_LE(shown, key_after + door::kBytesBetweenKeyChecks) << label;
      EXPECT_EQ(working.BytesLeft(), 0u) << label;
      EXPECT_FALSE(door_console.GetKeyboard().DecodedKeyByteWaiting()) << label;
      door::InstallPort(&port);
    }
  }
}

// The key checks before the bytes answer from what the door knows: the line and the keyboard are
// asked once while the clock stands still, however long the screen.
TEST_F(ShowFileTest, KeyChecksAskTheLineOncePerMillisecondNotPerByte) {
  StartSession(Line::kRemote, true);
  const std::string screen = NumberedLines(1, 9000);
  WriteBytes("screen.asc", screen);
  door::ShowFile("screen", false);
  EXPECT_EQ(port.Sent(), screen + std::string(kGreyOnBlack));
  EXPECT_EQ(port.Count("PortCharReady"), 1);
  // Runs of the most bytes between key checks; besides, one cut where the file's next block is
  // read, the last one, and the two colour sequences at the end.
  EXPECT_LE(port.Count("PortSend"),
            static_cast<int>(screen.size() / door::kBytesBetweenKeyChecks) + 4);
}

TEST_F(ShowFileTest, LocalCursorKeyLeavesItsScanCodeForTheNextRead) {
  StartSession(Line::kLocal, false);
  WriteBytes("screen.asc", "abc");
  SysopTypes("\0H"s);
  door::ShowFile("screen", true);
  EXPECT_EQ(Row(1), "abc");
  EXPECT_TRUE(Session.KeyPending);
  EXPECT_EQ(door::GetKey(), 'H');
}

}  // namespace
