// A console for tests: the screen in memory, keys from a script. It installs itself as the
// process's console while it lives, so that program code run by a test reads the scripted keys
// and writes cells the test can look at.
#pragma once

#include <string>
#include <string_view>

#include "platform/console/console.h"
#include "tests/support/scripted_key_input.h"

namespace test_support {

class TestConsole : public platform::Console {
 public:
  // Keys are plain bytes unless `decode_keys`, which decodes them as terminal sequences.
  explicit TestConsole(platform::ConsoleOptions options = {}, bool decode_keys = false);
  ~TestConsole() override;
  TestConsole(const TestConsole&) = delete;
  TestConsole& operator=(const TestConsole&) = delete;

  platform::Screen& GetScreen() override { return screen_; }
  const platform::Screen& GetScreen() const { return screen_; }
  platform::Keyboard& GetKeyboard() override { return keyboard_; }
  // Counts, and checks for Ctrl-Break as the terminal console does.
  void Flush() override;
  void CheckBreak() override;
  bool IsOnTerminal() override { return on_terminal_; }
  void KeepAfterEnd(std::string_view text) override { kept_after_end_ += text; }
  void Shutdown() override { shut_down_ = true; }
  void NoteEndSignals() override { noting_end_signals_ = true; }
  platform::EndSignal TakeEndSignal() override;

  // A signal as the terminal console notes it, handed over by the next TakeEndSignal.
  void Signal(platform::EndSignal signal) { end_signal_ = signal; }
  // The program has asked for end signals to be noted.
  bool NotingEndSignals() const { return noting_end_signals_; }

  ScriptedKeyInput& Keys() { return keys_; }

  // A console on a terminal unless told otherwise (standard input or output is none).
  void SetOnTerminal(bool on_terminal) { on_terminal_ = on_terminal; }
  // What KeepAfterEnd was given.
  const std::string& KeptAfterEnd() const { return kept_after_end_; }

  // The characters of a screen row (1-25), trailing blanks left out.
  std::string RowText(int row) const;

  int Flushes() const { return flushes_; }
  bool IsShutDown() const { return shut_down_; }

 private:
  platform::ConsoleOptions options_;
  platform::Screen screen_;
  ScriptedKeyInput keys_;
  platform::Keyboard keyboard_;
  platform::Console* previous_;
  int flushes_ = 0;
  bool shut_down_ = false;
  bool on_terminal_ = true;
  std::string kept_after_end_;
  bool noting_end_signals_ = false;
  platform::EndSignal end_signal_ = platform::EndSignal::kNone;
};

}  // namespace test_support
