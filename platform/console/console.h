// The program's console: one screen, one keyboard and, when standard output is a terminal, the
// terminal that shows the screen. DOS programs had exactly one; so do ours.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/console/keyboard.h"
#include "platform/console/screen.h"

namespace platform {

struct ConsoleOptions {
  // Ctrl-C (Ctrl-Break) at a key read or screen write ends the program: "^C", exit code 255.
  bool ctrl_break_ends_program = true;
  // Where the keys come from (-1: no keyboard, the key input has ended) and where the screen is
  // drawn (-1: nowhere, the screen is kept in memory only).
  int input_descriptor = 0;
  int output_descriptor = 1;
};

// A signal that ends a session, once the program has asked for them to be noted (NoteEndSignals):
// SIGHUP, the line hung up, and SIGTERM, asked to end.
enum class EndSignal { kNone, kHangUp, kTerminate };

class Console {
 public:
  virtual ~Console() = default;
  virtual Screen& GetScreen() = 0;
  virtual Keyboard& GetKeyboard() = 0;
  // Draws what changed on the screen onto the terminal, after CheckBreak. Programs call it when
  // they wait for a key or pause; Keyboard::ReadKey, Keyboard::WaitForInput and Delay do it
  // themselves.
  virtual void Flush() = 0;
  // Ends the program when a Ctrl-Break is pending and the console's options catch it (see
  // BreakProgram). Writers call it after their writes, as the DOS console checked at every write.
  virtual void CheckBreak() = 0;
  // Whether the keys come from a terminal and the screen is drawn on one: what a person at the
  // program's screen needs.
  virtual bool IsOnTerminal() = 0;
  // Text (PC characters, lines ended by CR LF) for the terminal once the program's own screen is
  // gone: a closing message that must stay readable where the shell goes on. Kept until Shutdown;
  // a console that draws nowhere drops it.
  virtual void KeepAfterEnd(std::string_view text) = 0;
  // Ends the terminal session: gives the terminal back as the program found it (its own screen,
  // the colours and the cursor, the keyboard's mode), then writes what KeepAfterEnd kept.
  virtual void Shutdown() = 0;
  // From now on SIGHUP and SIGTERM do not end the program at once: they are noted, wake the
  // program's waits, and TakeEndSignal hands them over, so that the program can end its own way.
  virtual void NoteEndSignals() = 0;
  // The end signal noted since the last call (a hang-up before a termination), and forgets it.
  virtual EndSignal TakeEndSignal() = 0;
};

// The process's console; StartConsole (or a test) installs it. Before that, and after
// InstallConsole(nullptr), it is a console of its own with a screen in memory and no keys.
Console& TheConsole();
void InstallConsole(Console* console);

// Sets up the console of a program on the real standard input and output: raw keyboard, the
// screen drawn on the terminal's alternate screen when standard output is a terminal (from the
// first picture on), the terminal restored and its own screen given back on every way out (normal
// end, run-time error, Ctrl-Break, SIGTERM, SIGHUP, a crash). Its exit procedure shuts the
// console down; call StartConsole before any other exit procedure is put in the chain, so that it
// runs last. A second call changes nothing.
void StartConsole(const ConsoleOptions& options);

inline constexpr int kCtrlBreakExitCode = 255;

// Ctrl-Break: the keys waiting are thrown away, "^C" and a line end are written at the cursor,
// and the program ends with kCtrlBreakExitCode (the exit chain draws the last picture).
[[noreturn]] void BreakProgram(Console& console);

// Draws the console, then waits; Ctrl-Break is checked first.
void Delay(uint32_t milliseconds);

// Shorthands for the console's screen and keyboard.
inline Screen& TheScreen() {
  return TheConsole().GetScreen();
}
inline Keyboard& TheKeyboard() {
  return TheConsole().GetKeyboard();
}

}  // namespace platform
