// The output writer: everything the door shows goes to the caller through the port (unless the
// session is local) and onto the sysop's screen (through the local ANSI emulation when the caller
// has ANSI, straight onto the console otherwise). On top of the two raw writers sit the pipe-code
// writer, the colour setters, screen clearing, cursor positioning and the line counter behind the
// automatic pause.
//
// Pipe codes inside a text given to PipeWrite: "|" and two characters read as a number; 01-15
// select a foreground colour, 16-23 a background 0-7, other numbers are dropped without effect;
// "|CR" is a line end on both sides. Anything else after a "|" shows the "|" as text.
#pragma once

#include <cstdint>
#include <string_view>

#include "door/local_ansi.h"

namespace door {

// The local ANSI emulation the writer feeds (see door/local_ansi.h): the load-time
// initialisation sets it as at load, tests look at its state.
LocalAnsi& LocalEmulation();

// The automatic pause, which the load-time initialisation installs (door/paging.h): SendLine
// runs `prompt` when the line count reaches `line` while AutoPause is on, and counts from 1 again;
// nullptr for no prompt.
void SetAutoPause(int16_t line, void (*prompt)());

// The text to both sides unchanged: no line end, not counted.
void SendRaw(std::string_view text);
// SendRaw of each byte of the text in turn, in one write to each side: the caller gets the same
// bytes in the same order (an answer of the local emulation right after the bytes it answers, not
// after the whole text), and the local screen the same cells. For text that goes out as fast as
// the door makes it: screen files, and the ordinary characters of pipe-coded text.
void SendRun(std::string_view text);
// The text and a line end to both sides (the caller gets CR LF); counts one line and pauses as
// SetAutoPause says when AutoPause is on.
void SendLine(std::string_view text);
// SendLine of the empty text.
void NewLine();
// The text with its pipe codes turned into colour changes and line ends; no line end after it.
void PipeWrite(std::string_view text);
// PipeWrite, then NewLine.
void PipeWriteLn(std::string_view text);

// The colour setters act only when the caller has ANSI (Graphics): the local console's colour, the
// session's CurFore/CurBack and the sequence sent to the caller. Without ANSI they do nothing.
// Foreground is a DOS colour index 0-15, background 0-7; larger values are taken modulo the range.
void SetFore(uint8_t colour);
void SetBack(uint8_t colour);
// SetFore with the old background, then SetBack.
void SetColors(uint8_t fore, uint8_t back);

// With ANSI: clears both screens, the cursor at the top left, and restarts the line count.
// Without: only ends the line.
void ClearScreen();
// Clears from the cursor to the end of the row on the local screen (always) and the caller's
// (with ANSI).
void ClearEol();
// With ANSI: the cursor to column, row (1-based) on both sides, and the line count becomes the
// row. Without ANSI nothing moves.
void MoveCursor(uint8_t column, uint8_t row);

}  // namespace door
