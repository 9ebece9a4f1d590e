// The door's output a byte at a time, as the writer and the screen-file display sent it before
// they went by runs: every ordinary character of a pipe-coded text its own SendRaw, and a screen
// file byte by byte with both sides asked for a key before every byte. Tests and fuzz targets hold
// the run path to the same bytes for the caller and the same local screen.
#pragma once

#include <string_view>

namespace test_support {

// PipeWrite with one SendRaw per ordinary character.
void PipeWriteByteAtATime(std::string_view text);

// ShowFile of exactly the file `file_name` (no variant is chosen; a file that cannot be opened
// shows nothing), one SendRaw per byte, and KeyWaitingRaw, which asks the line and the keyboard,
// before every byte.
void ShowFileByteAtATime(std::string_view file_name, bool paging);

}  // namespace test_support
