// The editor's own colour writer for the local screen. A "|" and two characters that convert to a
// number v (low 8 bits) is a colour code: 1-15 set the foreground and clear blink, 16-31 set the
// background to (v - 16) mod 8. Anything else, "|CR" and "|00" included, is shown as text, and so
// is a "|" too near the end of the text to carry a code.
#pragma once

#include <string>
#include <string_view>

namespace voteedit {

// Every write is followed by the console's Ctrl-Break check.

// Writes the text as it stands, in the current colour: numbers, rules and prompts.
void LocalWritePlain(std::string_view text);
// Writes the text at the cursor, one character at a time, acting on the codes; no line end.
void LocalPipeWrite(std::string_view text);
// The characters LocalPipeWrite shows of `text`: the text without its colour codes.
std::string PlainText(std::string_view text);
// LocalPipeWrite, then CR LF.
void LocalPipeWriteLn(std::string_view text);
// Moves to column (80 - length) div 2 of the current row, the codes' characters counted, then
// LocalPipeWriteLn. From 79 characters on that is no column and the cursor stays.
void LocalPipeCentreLn(std::string_view text);
// LocalPipeWrite, then waits for one key and throws away whatever follows it (the scan code of an
// extended key, keys typed ahead).
void LocalPipeKeyPrompt(std::string_view text);

}  // namespace voteedit
