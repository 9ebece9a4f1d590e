#include "platform/console/keyboard.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/files/program_exit.h"
#include "tests/support/fake_clock.h"
#include "tests/support/scripted_key_input.h"

namespace platform {
namespace {

using test_support::FakeClock;
using test_support::ScopedClock;
using test_support::ScriptedKeyInput;

class KeyboardTest : public ::testing::Test {
 protected:
  // Every key byte until the script has ended.
  std::string ReadAll(Keyboard& keyboard) {
    std::string keys;
    while (!keyboard.AtEndOfInput() || keyboard.KeyByteWaiting()) {
      if (keyboard.KeyByteWaiting()) {
        keys += keyboard.ReadKey();
      } else {
        keyboard.WaitForInput({}, kNoDeadline);
      }
    }
    return keys;
  }

  FakeClock clock_;
  ScopedClock use_clock_{clock_};
  ScriptedKeyInput input_;
};

TEST_F(KeyboardTest, TimedScriptsDecodeAsTheTerminalSentThem) {
  struct Case {
    const char* name;
    bool decode;
    std::vector<std::pair<uint64_t, std::string>> parts;
    std::string keys;
    uint64_t ends_at_ms;
  };
  const Case cases[] = {
      {"a whole sequence", true, {{0, "\x1b[A"}}, std::string("\0\x48", 2), 0},
      {"a sequence split within the time-out",
       true,
       {{0, "\x1b"}, {10, "[B"}},
       std::string("\0\x50", 2),
       10},
      {"a sequence split beyond it", true, {{0, "\x1b"}, {100, "[B"}}, "\x1b[B", 100},
      {"undecoded input is plain bytes",
       false,
       {{0, "\x1b[A\x7f"}, {100, "\x1b"}},
       "\x1b[A\x7f\x1b",
       100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeClock clock;
    ScopedClock use_clock(clock);
    ScriptedKeyInput input;
    for (const auto& [ms, bytes] : c.parts) input.AddAt(ms, bytes);
    Keyboard keyboard(input, c.decode);
    EXPECT_EQ(ReadAll(keyboard), c.keys);
    EXPECT_EQ(clock.MonotonicMs(), c.ends_at_ms);
  }
}

TEST_F(KeyboardTest, ALoneEscComesWhenTheTimeOutHasPassed) {
  input_.Add("\x1b");
  input_.AddAt(500, "x");
  Keyboard keyboard(input_, true);
  EXPECT_FALSE(keyboard.KeyByteWaiting());
  EXPECT_EQ(keyboard.ReadKey(), '\x1b');
  EXPECT_EQ(clock_.MonotonicMs(), KeyDecoder::kSequenceTimeoutMs);
  EXPECT_EQ(keyboard.ReadKey(), 'x');
}

TEST_F(KeyboardTest, ReadKeySleepsUntilTheKeyComes) {
  input_.AddAt(5 * 60 * 1000, "x");
  Keyboard keyboard(input_, true);
  int hook_calls = 0;
  keyboard.SetWaitHook([&] { ++hook_calls; });
  EXPECT_FALSE(keyboard.KeyByteWaiting());
  EXPECT_EQ(keyboard.ReadKey(), 'x');
  EXPECT_EQ(clock_.MonotonicMs(), 5u * 60 * 1000);
  EXPECT_EQ(clock_.Sleeps(), 1);  // one sleep, no polling round
  EXPECT_GE(hook_calls, 1);       // the console is drawn before the wait
}

TEST_F(KeyboardTest, WaitForInputEndsAtTheEarliestOfKeyOtherSourceAndDeadline) {
  struct Case {
    uint64_t key_ms, other_ms, deadline_ms, ends_at_ms;
  };
  for (const Case& c :
       {Case{300, 50, 1000, 50}, Case{30, 50, 1000, 30}, Case{300, 500, 100, 100}}) {
    SCOPED_TRACE(c.ends_at_ms);
    FakeClock clock;
    ScopedClock use_clock(clock);
    ScriptedKeyInput keys, other;
    keys.AddAt(c.key_ms, "k");
    other.AddAt(c.other_ms, "o");
    Keyboard keyboard(keys, true);
    platform::InputSource* others[] = {&other};
    keyboard.WaitForInput(others, c.deadline_ms);
    EXPECT_EQ(clock.MonotonicMs(), c.ends_at_ms);
  }
}

TEST_F(KeyboardTest, ABreakHandlerTakesCtrlCOutOfTheKeys) {
  // The 0 03 of Ctrl-2 is an extended key, not a Ctrl-C.
  input_.Add(std::string("ab\x03\0\x03", 5));
  input_.AddAt(100, "c\003d");
  Keyboard keyboard(input_, false);
  int breaks = 0;
  keyboard.SetBreakHandler([&] { ++breaks; });
  EXPECT_TRUE(keyboard.KeyByteWaiting());
  EXPECT_EQ(breaks, 1);
  EXPECT_EQ(ReadAll(keyboard), std::string("ab\0\003cd", 6));
  EXPECT_EQ(breaks, 2);
}

TEST_F(KeyboardTest, KeysNotAcceptedAreDroppedAndNeverComeLater) {
  input_.Add("ab");
  input_.AddAt(100, "c\x03\x1b[Ad");
  input_.AddAt(200, "e");
  Keyboard keyboard(input_, true);
  bool accepted = true;
  int breaks = 0;
  keyboard.SetBreakHandler([&] { ++breaks; });
  keyboard.SetAcceptCheck([&] { return accepted; });
  EXPECT_EQ(keyboard.ReadKey(), 'a');
  accepted = false;
  EXPECT_FALSE(keyboard.KeyByteWaiting());  // the b waiting went
  keyboard.WaitForInput({}, kNoDeadline);
  EXPECT_EQ(clock_.MonotonicMs(), 100u);
  EXPECT_FALSE(keyboard.KeyByteWaiting());  // so did what came meanwhile, but for the Ctrl-C
  EXPECT_EQ(breaks, 1);
  accepted = true;
  EXPECT_EQ(keyboard.ReadKey(), 'e');
  EXPECT_EQ(clock_.MonotonicMs(), 200u);
}

TEST_F(KeyboardTest, KeysPutInFromElsewhereStayWhileTypedKeysAreNotAccepted) {
  input_.Add("ab");
  input_.AddAt(100, "c");
  Keyboard keyboard(input_, true);
  bool accepted = true;
  keyboard.SetAcceptCheck([&] { return accepted; });
  EXPECT_EQ(keyboard.ReadKey(), 'a');
  accepted = false;
  keyboard.PutKeys(std::string("x\0\x2E", 3));  // a watcher's x and Alt-C
  std::string keys;
  while (keyboard.KeyByteWaiting()) keys += keyboard.ReadKey();
  EXPECT_EQ(keys, std::string("x\0\x2E", 3));  // the typed b went, the put keys stayed
  keyboard.WaitForInput({}, kNoDeadline);
  EXPECT_FALSE(keyboard.KeyByteWaiting());  // the c came while not accepted
}

TEST_F(KeyboardTest, WithoutABreakHandlerCtrlCIsAKey) {
  input_.Add("\x03");
  Keyboard keyboard(input_, true);
  EXPECT_EQ(keyboard.ReadKey(), '\x03');
}

TEST_F(KeyboardTest, ReadKeyAtTheEndOfTheInputEndsTheProgram) {
  input_.Add("\x1b");  // a lone ESC at the very end is still the Esc key
  Keyboard keyboard(input_, true);
  std::string keys;
  int code = RunProgram([&] {
    for (;;) keys += keyboard.ReadKey();
  });
  EXPECT_EQ(code, kEndOfKeysExitCode);
  EXPECT_EQ(keys, "\x1b");
  EXPECT_EQ(clock_.MonotonicMs(), 0u);  // no waiting for a time-out once the input has ended
}

// An input that says "nothing yet" for a number of reads and then that it has ended, as a pipe
// does that is closed between two of the keyboard's looks. A wait on it lasts a millisecond.
class EndingKeyInput : public KeyInput, public test_support::ScheduledSource {
 public:
  explicit EndingKeyInput(int reads_before_end) : reads_left_(reads_before_end) {}
  bool ReadAvailable(std::string&) override { return reads_left_-- > 0; }
  bool HasBufferedInput() override { return false; }
  int PollDescriptor() override { return -1; }
  uint64_t NextInputMs() override {
    return reads_left_ >= 0 ? CurrentClock().MonotonicMs() + 1 : kNoDeadline;
  }

 private:
  int reads_left_;
};

TEST_F(KeyboardTest, TheEndOfTheInputAtAnyReadOfAKeyWaitEndsTheProgram) {
  // The fake clock refuses a wait that nothing can end, where a real one would sleep for ever.
  for (int reads_before_end = 0; reads_before_end < 4; ++reads_before_end) {
    SCOPED_TRACE(reads_before_end);
    EndingKeyInput input(reads_before_end);
    ScriptedKeyInput wake_source;  // never wakes, as the signal notice while no signal comes
    Keyboard keyboard(input, true);
    keyboard.SetWakeSource(&wake_source);
    int code = -1;
    EXPECT_NO_THROW(code = RunProgram([&] { keyboard.ReadKey(); }));
    EXPECT_EQ(code, kEndOfKeysExitCode);
  }
}

TEST_F(KeyboardTest, DiscardWaitingDropsWhatHasComeButNotWhatComesLater) {
  input_.Add("abc\x1b[A");
  input_.AddAt(50, "z");
  Keyboard keyboard(input_, true);
  EXPECT_EQ(keyboard.ReadKey(), 'a');
  keyboard.DiscardWaiting();
  EXPECT_FALSE(keyboard.KeyByteWaiting());
  EXPECT_EQ(keyboard.ReadKey(), 'z');
}

TEST_F(KeyboardTest, DiscardWaitingKeepsAHalfReceivedSequenceWhole) {
  input_.Add("\x1b[");
  input_.AddAt(10, "A");
  Keyboard keyboard(input_, true);
  EXPECT_FALSE(keyboard.KeyByteWaiting());
  keyboard.DiscardWaiting();
  EXPECT_EQ(ReadAll(keyboard), std::string("\0\x48", 2));
}

// Keys put in from elsewhere (the sysop's monitor) come after what the input has brought, also
// once the input has ended, and a full buffer loses whole keys only.
TEST_F(KeyboardTest, KeysPutInComeBehindTheTypedOnesUpToTheBufferLimit) {
  input_.Add("ab");
  Keyboard keyboard(input_, true);
  keyboard.PutKeys(std::string("x\0\x2E", 3));
  EXPECT_EQ(ReadAll(keyboard), std::string("abx\0\x2E", 5));
  EXPECT_TRUE(keyboard.AtEndOfInput());
  keyboard.PutKeys("late");
  EXPECT_EQ(ReadAll(keyboard), "late");

  keyboard.PutKeys(std::string(Keyboard::kBufferLimit - 1, 'k'));
  keyboard.PutKeys(std::string("\0\x3B", 2) + "z");
  std::string keys = ReadAll(keyboard);
  EXPECT_EQ(keys.size(), Keyboard::kBufferLimit);
  EXPECT_EQ(keys.back(), 'z') << "the extended key did not fit whole; the key after it did";
}

}  // namespace
}  // namespace platform
