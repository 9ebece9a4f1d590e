// The readable form of a prompt file, for the sysop to edit: one line per slot, "Name=text".
//
//   # a comment; comments and empty lines are skipped
//   AnyKeyPrompt=|08[|15Press any key|08]
//
// Every one of the 40 slot names must appear once, in any order. Everything after the "=" is the
// text, blanks included, pipe codes as typed; "\xHH" stands for the byte HH and "\\" for a
// backslash. A text holds at most 150 bytes.
#pragma once

#include <string>
#include <string_view>

#include "appdoor/prompt_record.h"

namespace appdoor {

// The record in readable form, in slot order, with a comment on the format at the top. Bytes
// outside 20h-7Eh are written as "\xHH", and so is a trailing blank, which editors tend to drop.
std::string PromptRecordToText(const PromptRecord& record);

// Reads the readable form into `record` (unused bytes behind each text are zero). On a fault
// returns false, with `error` naming the line and the fault.
bool PromptRecordFromText(std::string_view text, PromptRecord* record, std::string* error);

}  // namespace appdoor
