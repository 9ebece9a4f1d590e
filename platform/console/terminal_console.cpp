// The console of a program run on a real terminal (or on pipes): standard input as the keyboard,
// the screen drawn on standard output when that is a terminal, on the terminal's alternate screen,
// so that the shell gets its own screen back at the end.
#include <unistd.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/console/console.h"
#include "platform/console/fd_key_input.h"
#include "platform/console/signal_notice.h"
#include "platform/console/terminal_mode.h"
#include "platform/console/terminal_renderer.h"
#include "platform/console/terminal_size.h"
#include "platform/files/program_exit.h"
#include "platform/system/descriptor_io.h"
#include "shared/cp437.h"

namespace platform {

namespace {

// The terminal's alternate screen (xterm's mode 1049): entering it saves the cursor and shows an
// empty screen of its own; leaving it shows the shell's screen again, with its cursor.
constexpr std::string_view kEnterAlternateScreen = "\x1b[?1049h";
// What the terminal is left with at every end, also when a signal ends the program in the middle
// of a picture: plain colours, the cursor shown, and the shell's screen back.
constexpr std::string_view kLeaveBytes = "\x1b[0m\x1b[?25h\x1b[?1049l";

// How long the end of the program waits for a terminal that does not take its last picture.
constexpr int kLeaveWaitMs = 500;

class TerminalConsole final : public Console {
 public:
  explicit TerminalConsole(const ConsoleOptions& options)
      : options_(options),
        input_(options.input_descriptor),
        keys_from_terminal_(options.input_descriptor >= 0 && ::isatty(options.input_descriptor)),
        keyboard_(input_, keys_from_terminal_),
        draws_(options.output_descriptor >= 0 && ::isatty(options.output_descriptor)),
        on_terminal_(keys_from_terminal_ && draws_),
        notice_(SignalNotice::Install(options.ctrl_break_ends_program)) {
    // The handlers first: from the moment the terminal is raw, every way out puts it back.
    RestoreTerminalOnSignals(!options.ctrl_break_ends_program);
    if (options.input_descriptor >= 0) EnterRawMode(options.input_descriptor, false);
    keyboard_.SetWaitHook([this] { Flush(); });
    keyboard_.SetWakeSource(&wake_);
    if (options.ctrl_break_ends_program) keyboard_.SetBreakHandler([this] { BreakProgram(*this); });
    // Keys typed at a screen nobody can see are not taken: they could act on what is hidden.
    // The size is measured at every look for keys, not taken from the last flush, so that a key
    // typed as the terminal shrinks is judged by the new size.
    keyboard_.SetAcceptCheck(
        [this] { return !draws_ || shut_down_ || ScreenFitsTerminal(options_.output_descriptor); });
  }

  Screen& GetScreen() override { return screen_; }
  Keyboard& GetKeyboard() override { return keyboard_; }
  bool IsOnTerminal() override { return on_terminal_; }
  void KeepAfterEnd(std::string_view text) override { kept_after_end_.append(text); }

  void NoteEndSignals() override { notice_.NoteEndSignals(); }
  EndSignal TakeEndSignal() override {
    if (notice_.TakeHangUp()) return EndSignal::kHangUp;
    if (notice_.TakeTerminate()) return EndSignal::kTerminate;
    return EndSignal::kNone;
  }

  void Flush() override {
    CheckBreak();
    // Taken also when nothing is drawn: a resize left noted would wake every wait at once.
    const bool resized = notice_.TakeResize();
    if (!draws_ || shut_down_) return;
    if (!on_alternate_screen_) EnterAlternateScreen();
    if (resized) {
      // Some terminals rewrap or clear on a resize: what they show is no longer known.
      size_known_ = false;
      message_shown_ = false;
      renderer_.Invalidate();
    }
    if (!size_known_) MeasureTerminal();
    if (too_small_) {
      if (!message_shown_) {
        Send(SizeMessage());
        message_shown_ = true;
        renderer_.Invalidate();
      }
      return;
    }
    message_shown_ = false;
    // A picture the terminal has not taken whole yet goes first; the next one is drawn once it has,
    // as the difference from everything drawn before.
    if (!SendPending()) return;
    Send(renderer_.Render(screen_));
  }

  void CheckBreak() override {
    if (!options_.ctrl_break_ends_program || shut_down_) return;
    if (notice_.TakeInterrupt()) BreakProgram(*this);
    keyboard_.KeyByteWaiting();  // a Ctrl-C among the keys runs the break handler
  }

  void Shutdown() override {
    if (shut_down_) return;
    if (draws_) {
      // The last picture is completed before the alternate screen is left. All of it goes after
      // the rest of a picture the terminal has not taken yet: a sequence cut in two would swallow
      // the first bytes that follow it.
      std::string end;
      if (on_alternate_screen_) {
        if (notice_.TakeResize()) {
          size_known_ = false;
          renderer_.Invalidate();
        }
        if (!size_known_) MeasureTerminal();
        if (!too_small_) end = renderer_.Render(screen_);
        end += kLeaveBytes;
      }
      Send(end + TerminalText(kept_after_end_));
      for (int waited = 0; !SendPending() && waited < kLeaveWaitMs; waited += 50) {
        WaitUntilWritable(options_.output_descriptor, 50);
      }
    }
    shut_down_ = true;
    SetSignalLeaveBytes(-1, {});
    RestoreTerminalMode();
  }

 private:
  // Before the first picture: a program that ends before it draws anything leaves the terminal
  // as it was.
  void EnterAlternateScreen() {
    on_alternate_screen_ = true;
    pending_.append(kEnterAlternateScreen);
    SetSignalLeaveBytes(options_.output_descriptor, kLeaveBytes);
  }

  // PC characters as the terminal shows them, in UTF-8; line ends stay as they are.
  static std::string TerminalText(std::string_view text) {
    std::string out;
    for (char byte : text) {
      if (byte == '\r' || byte == '\n') {
        out += byte;
      } else {
        out.append(shared::Cp437ToUtf8(static_cast<uint8_t>(byte)));
      }
    }
    return out;
  }

  void MeasureTerminal() {
    size_known_ = true;
    // A terminal that cannot tell its size (0 x 0) is taken to be large enough.
    const std::optional<TerminalSize> size = TerminalSizeOf(options_.output_descriptor);
    if (!size) {
      too_small_ = false;
      return;
    }
    columns_ = size->columns;
    rows_ = size->rows;
    too_small_ = columns_ < Screen::kColumns || rows_ < Screen::kRows;
  }

  std::string SizeMessage() const {
    return "\x1b[0m\x1b[H\x1b[2J" + TooSmallMessage(TerminalSize{columns_, rows_});
  }

  // Writes what the terminal takes now and keeps the rest for later: a terminal that nobody reads
  // (a console nobody drains, a stopped terminal) never holds the program up.
  void Send(std::string_view bytes) {
    pending_.append(bytes);
    SendPending();
  }

  // True once everything sent has been taken. A terminal that cannot be written to any more is not
  // drawn on again.
  bool SendPending() {
    if (pending_.empty()) return true;
    const std::optional<size_t> taken = WriteWaiting(options_.output_descriptor, pending_);
    if (!taken) {
      draws_ = false;
      pending_.clear();
      return true;
    }
    pending_.erase(0, *taken);
    return pending_.empty();
  }

  // What wakes the program's waits besides its keys: the signals, and room on the terminal for a
  // picture it has not taken yet.
  class WakeSource : public InputSource {
   public:
    explicit WakeSource(TerminalConsole& console) : console_(console) {}
    bool HasBufferedInput() override { return console_.notice_.HasBufferedInput(); }
    int PollDescriptor() override { return console_.notice_.PollDescriptor(); }
    int PollOutputDescriptor() override {
      return console_.pending_.empty() ? -1 : console_.options_.output_descriptor;
    }

   private:
    TerminalConsole& console_;
  };

  ConsoleOptions options_;
  Screen screen_;
  TerminalRenderer renderer_;
  FdKeyInput input_;
  const bool keys_from_terminal_;
  Keyboard keyboard_;
  bool draws_;
  const bool on_terminal_;
  SignalNotice& notice_;
  std::string pending_;  // drawn, but not yet taken by the terminal
  bool on_alternate_screen_ = false;
  std::string kept_after_end_;
  WakeSource wake_{*this};
  bool size_known_ = false;
  bool too_small_ = false;
  bool message_shown_ = false;
  int columns_ = 0, rows_ = 0;
  bool shut_down_ = false;
};

TerminalConsole* started_console = nullptr;
ExitProcedure exit_proc_before_console = nullptr;

void ShutDownConsoleAtExit() {
  ExitProc = exit_proc_before_console;
  started_console->Shutdown();
}

}  // namespace

void StartConsole(const ConsoleOptions& options) {
  if (started_console != nullptr) return;
  // Never freed: signal handlers and the exit chain may reach it until the process is gone.
  started_console = new TerminalConsole(options);
  exit_proc_before_console = ExitProc;
  ExitProc = ShutDownConsoleAtExit;
  InstallConsole(started_console);
}

}  // namespace platform
