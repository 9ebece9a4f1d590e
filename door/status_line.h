// The sysop's status line on row 25 (node, caller, chat hint, minutes left), written straight
// into screen memory, and the session's time limit.
#pragma once

#include <cstdint>
#include <string_view>

namespace door {

// Draws the line (the whole of it when StatusRedraw is set, otherwise the minutes only), ends the
// door with exit code 0 when the time is up, and gives up a time slice.
void DrawStatusLine();

// MinutesAllowed minus MinutesUsed.
int16_t MinutesLeft();

// Whole minutes since the session's start time; a session may run past midnight.
int16_t MinutesUsed();

// The time from start to end in hours, minutes and seconds. An end hour below the start hour
// lies after midnight; a negative difference gives 0 hours and 0 minutes.
void TimeDiff(int32_t end_hour, int32_t end_minute, int32_t end_second, int32_t start_hour,
              int32_t start_minute, int32_t start_second, int16_t& hours, int16_t& minutes,
              int16_t& seconds);

// The text into screen memory from column, row on, each character in back * 16 + fore; the cursor,
// the current colour and the text window stay. Nothing is written beyond column 80.
void WriteDirect(uint8_t column, uint8_t row, std::string_view text, uint8_t fore, uint8_t back);

}  // namespace door
