/*
 * Draws the sysop's status row directly into screen memory and ends the program once the caller's
 * minutes run out. Elapsed time is the monotonic clock less the mark set by MarkSessionStart,
 * which has to run first, or the count starts from the clock's own zero. Each drawing works out
 * the minutes anew, while the fixed parts are repainted only when StatusRedraw is set.
 */
#include "door/status_line.h"

#include <algorithm>
#include <string>

#include "door/door_session.h"
#include "door/door_text.h"
#include "door/output_writer.h"
#include "platform/console/console.h"
#include "platform/files/program_exit.h"
#include "platform/system/clock.h"

namespace door {

namespace {

constexpr uint8_t kStatusRow = 25;
constexpr uint8_t kSeparatorColour = 3;  // cyan
constexpr char kSeparator = static_cast<char>(0xFA);
constexpr uint8_t kMinutesColumn = 73;

// When the session started, on the monotonic clock.
uint64_t session_start_ms = 0;

// The fixed parts of the line, in the order drawn: a later part covers an earlier one.
void DrawFixedParts() {
  const uint8_t fore = Session.StatusFore;
  const uint8_t back = Session.StatusBack;
  const std::string separator = std::string(" ") + kSeparator + " ";
  WriteDirect(1, kStatusRow, std::string(80, ' '), fore, back);
  WriteDirect(1, kStatusRow, " Node #" + WordToText(Session.NodeNumber), fore, back);
  WriteDirect(10, kStatusRow, std::string(1, kSeparator), kSeparatorColour, back);
  WriteDirect(12, kStatusRow, Session.UserName, fore, back);
  // Drawn after the name, so a name longer than the 31 columns from 12 to 42 is overwritten from
  // here on.
  WriteDirect(43, kStatusRow, separator, kSeparatorColour, back);
  WriteDirect(46, kStatusRow, "ALT-C to Chat", fore, back);
  WriteDirect(59, kStatusRow, separator, kSeparatorColour, back);
  WriteDirect(62, kStatusRow, "Time Left:", fore, back);
}

// The minutes and their unit in seven columns; a count outside 0-999 leaves the old field.
void DrawMinutes(int16_t minutes) {
  if (minutes < 0 || minutes > 999) return;
  // The padding shrinks as the digits grow: "5  mins", "42 mins" and "120mins" all fill seven
  // columns and so cover the old text.
  const char* unit = minutes < 10 ? "  mins" : minutes < 100 ? " mins" : "mins";
  WriteDirect(kMinutesColumn, kStatusRow, std::to_string(minutes) + unit, Session.StatusFore,
              Session.StatusBack);
}

[[noreturn]] void EndOutOfTime() {
  platform::TheScreen().SetCursorShape(platform::CursorShape::kUnderline);
  PipeWriteLn(Session.OutOfTimeText.empty() ? std::string("You ran out of time!")
                                            : Session.OutOfTimeText);
  NewLine();
  platform::Halt(0);
}

}  // namespace

void DrawStatusLine() {
  if (Session.StatusRedraw) {
    DrawFixedParts();
    Session.StatusRedraw = false;
  }
  DrawMinutes(MinutesLeft());
  // The test is strict: with MinMinutesLeft at 1 the session goes on at 1 minute left and ends at
  // 0.
  if (MinutesLeft() < Session.MinMinutesLeft && Session.TimeLimitOn) EndOutOfTime();
}

int16_t MinutesLeft() {
  return static_cast<int16_t>(Session.MinutesAllowed - MinutesUsed());
}

void MarkSessionStart() {
  session_start_ms = platform::CurrentClock().MonotonicMs();
}

int16_t MinutesUsed() {
  const uint64_t minutes = (platform::CurrentClock().MonotonicMs() - session_start_ms) / 60000;
  // Capped at 32767, since a larger count could turn negative in the cast and give the caller time
  // back.
  return static_cast<int16_t>(std::min<uint64_t>(minutes, INT16_MAX));
}

void WriteDirect(uint8_t column, uint8_t row, std::string_view text, uint8_t fore, uint8_t back) {
  platform::TheScreen().WriteDirect(column, row, text, static_cast<uint8_t>(back * 16 + fore));
}

}  // namespace door
