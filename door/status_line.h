// The sysop's status line on row 25 (node, caller, chat hint, minutes left), written straight
// into screen memory, and the session's time limit.
#pragma once

#include <cstdint>
#include <string_view>

namespace door {

// Draws the line (the whole of it when StatusRedraw is set, otherwise the minutes only), ends the
// door with exit code 0 when the time is up, and gives up a time slice.
void DrawStatusLine();

// The session starts now: its minutes are counted from here.
void MarkSessionStart();

// MinutesAllowed minus MinutesUsed.
int16_t MinutesLeft();

// Whole minutes since the session started, as elapsed: midnight, daylight saving time and a clock
// set back or forward change nothing.
int16_t MinutesUsed();

// The text into screen memory from column, row on, each character in back * 16 + fore; the cursor,
// the current colour and the text window stay. Nothing is written beyond column 80.
void WriteDirect(uint8_t column, uint8_t row, std::string_view text, uint8_t fore, uint8_t back);

}  // namespace door
