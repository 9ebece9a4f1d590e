// The terminal's keyboard mode and putting it back. Raw mode hands over every key as typed: no
// echo, no line editing, Enter as CR, Ctrl-S and Ctrl-Q as keys. Whatever way the program ends -
// its normal end, a run-time error, a signal that ends it, a crash - the terminal is left as it
// was found.
#pragma once

#include <string_view>

namespace platform {

// Puts the terminal on `fd` into raw mode, keeping its mode to put back. With
// `keep_interrupt_keys` Ctrl-C (and Ctrl-\, Ctrl-Z) still act as the terminal's signals; without
// it they arrive as the bytes 3, 28 and 26. Returns false, and changes nothing, when `fd` is no
// terminal. Only one terminal is handled; a second call while raw changes nothing.
bool EnterRawMode(int fd, bool keep_interrupt_keys);

// Puts back the mode EnterRawMode found. Safe to call more than once, and from a signal handler.
void RestoreTerminalMode();

// From now on SIGTERM, SIGHUP, SIGQUIT (and SIGINT when `include_interrupt`) and the crash signals
// restore the terminal, write the bytes of SetSignalLeaveBytes, and then end the process as the
// signal would have. Signals the process was started with ignored stay ignored. The same is done
// at std::exit, for a program that ends without its exit chain. Calling it again only adds SIGINT
// if asked for.
void RestoreTerminalOnSignals(bool include_interrupt);

// Bytes written to `fd` when a signal (or std::exit) ends the program while the screen is drawn
// there (at most 63; longer ones are cut); empty for none.
void SetSignalLeaveBytes(int fd, std::string_view bytes);

}  // namespace platform
