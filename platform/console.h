// The program's console: one screen, one keyboard and, when standard output is a terminal, the
// terminal that shows the screen. DOS programs had exactly one; so do ours.
#pragma once

#include "platform/keyboard.h"
#include "platform/screen.h"

namespace platform {

struct ConsoleOptions {
  // Ctrl-C (Ctrl-Break) at a key read or screen write ends the program: "^C", exit code 255.
  bool ctrl_break_ends_program = true;
};

class Console {
 public:
  virtual ~Console() = default;
  virtual Screen& GetScreen() = 0;
  virtual Keyboard& GetKeyboard() = 0;
  // Draws what changed on the screen onto the terminal. Programs call it when they wait for a
  // key or pause; Keyboard::ReadKey and Clock delays through the console do it themselves.
  virtual void Flush() = 0;
  // Ends the terminal session: restores the terminal and leaves the last picture readable.
  virtual void Shutdown() = 0;
};

// The process's console; StartConsole (or a test) installs it.
Console& TheConsole();
void InstallConsole(Console* console);

// Sets up the console of a program on the real standard input and output: raw keyboard, the
// screen drawn on the terminal when standard output is one, the terminal restored on every way
// out (normal end, run-time error, Ctrl-Break, SIGTERM, SIGHUP).
void StartConsole(const ConsoleOptions& options);

// Shorthands for the console's screen and keyboard.
inline Screen& TheScreen() { return TheConsole().GetScreen(); }
inline Keyboard& TheKeyboard() { return TheConsole().GetKeyboard(); }

}  // namespace platform
