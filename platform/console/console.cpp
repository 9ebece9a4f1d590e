#include "platform/console/console.h"

#include "platform/console/fd_key_input.h"
#include "platform/files/program_exit.h"

namespace platform {

namespace {

// The console before one is installed: a screen in memory and a keyboard whose input has ended.
class DetachedConsole : public Console {
 public:
  Screen& GetScreen() override { return screen_; }
  Keyboard& GetKeyboard() override { return keyboard_; }
  void Flush() override {}
  void CheckBreak() override {}
  bool IsOnTerminal() override { return false; }
  void KeepAfterEnd(std::string_view) override {}
  void Shutdown() override {}
  void NoteEndSignals() override {}
  EndSignal TakeEndSignal() override { return EndSignal::kNone; }

 private:
  Screen screen_;
  FdKeyInput no_keys_{-1};
  Keyboard keyboard_{no_keys_, false};
};

Console* installed_console = nullptr;

}  // namespace

Console& TheConsole() {
  static DetachedConsole detached;
  return installed_console != nullptr ? *installed_console : detached;
}

void InstallConsole(Console* console) {
  installed_console = console;
}

void BreakProgram(Console& console) {
  Keyboard& keyboard = console.GetKeyboard();
  keyboard.SetBreakHandler(nullptr);  // the break is under way; a second Ctrl-C is just a key
  keyboard.DiscardWaiting();
  console.GetScreen().Write("^C\r\n");
  Halt(kCtrlBreakExitCode);
}

void Delay(uint32_t milliseconds) {
  TheConsole().Flush();
  CurrentClock().Delay(milliseconds);
}

}  // namespace platform
