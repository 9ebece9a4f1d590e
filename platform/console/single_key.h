// One key read from standard input without echo, for programs that have no full-screen console:
// from the terminal in raw mode when standard input is one, else one byte of the input.
#pragma once

namespace platform {

// The key's character; an extended key (a function or cursor key, whatever sequence the
// terminal sends for it) reads as one key, 0. Keys typed ahead are kept for the next call.
// The end of the input reads as Ctrl-Z.
char ReadSingleKey();

// Turns echo off before a prompt is written, so that a key typed the moment the prompt appears
// is not echoed either; ReadSingleKey puts the terminal back after its key. Nothing happens when
// standard input is no terminal.
void PrepareSingleKey();

}  // namespace platform
