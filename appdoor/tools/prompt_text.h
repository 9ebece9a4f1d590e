// The readable form of a prompt file, for the sysop to edit: one line per slot, "Name=text".
//
//   # a comment; comments and empty lines are skipped
//   AnyKeyPrompt=|08[|15Press any key|08]
//
// Every one of the 40 slot names must appear once, in any order. Everything after the "=" is the
// text, blanks included, pipe codes as typed. The file is UTF-8, as a sysop's editor writes it:
// every character of the PC character set (accents, box and block characters) stands for its byte;
// "\xHH" stands for the byte HH and "\\" for a backslash. A text holds at most 150 bytes.
#pragma once

#include <string>
#include <string_view>

#include "appdoor/prompt_record.h"

namespace appdoor {

// The record in readable form, in slot order, with a comment on the format at the top. The PC
// characters 80h-FEh are written as the UTF-8 of their glyphs; the control bytes, 7Fh, the
// no-break space FFh (no glyph to see) and a trailing blank, which editors tend to drop, are
// written as "\xHH". Read back, the text gives the same record byte for byte.
std::string PromptRecordToText(const PromptRecord& record);

// Reads the readable form into `record` (unused bytes behind each text are zero). On a fault
// (among them a character the PC character set lacks) returns false, with `error` naming the line
// and the fault.
bool PromptRecordFromText(std::string_view text, PromptRecord* record, std::string* error);

}  // namespace appdoor
