#include "door/output_writer.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "door/colour_sequences.h"
#include "door/door_session.h"
#include "door/line/port.h"
#include "door/local_ansi.h"
#include "platform/console/console.h"
#include "shared/ansi_colours.h"
#include "shared/number_text.h"
#include "shared/text_to_number.h"

namespace door {

namespace {

// The automatic pause as SetAutoPause installed it.
int16_t auto_pause_line = 0;
void (*auto_pause_prompt)() = nullptr;

// The emulation of the sysop's screen, fed with what an ANSI caller is sent.
LocalAnsi local_ansi;

constexpr std::string_view kCallerLineEnd = "\r\n";
// The emulation takes LF before CR: the same place, reached the other way round.
constexpr std::string_view kEmulatedLineEnd = "\n\r";
constexpr std::string_view kConsoleLineEnd = "\r\n";

constexpr int kFirstForegroundCode = 1;
constexpr int kLastForegroundCode = 15;
constexpr int kFirstBackgroundCode = 16;
constexpr int kLastBackgroundCode = 23;

void ToCaller(std::string_view bytes) {
  if (!Session.LocalMode) ThePort().PortSend(bytes);
}

// Text onto the sysop's screen: through the emulation when the caller has ANSI, so that the sysop
// sees what the caller's terminal makes of the same bytes.
void ToLocal(std::string_view bytes, std::string_view line_end_for_emulation = {},
             std::string_view line_end_for_console = {}) {
  if (Session.Graphics) {
    local_ansi.Write(bytes);
    local_ansi.Write(line_end_for_emulation);
  } else {
    platform::Screen& screen = platform::TheScreen();
    screen.Write(bytes);
    screen.Write(line_end_for_console);
  }
  platform::TheConsole().CheckBreak();
}

}  // namespace

LocalAnsi& LocalEmulation() {
  return local_ansi;
}

void SetAutoPause(int16_t line, void (*prompt)()) {
  auto_pause_line = line;
  auto_pause_prompt = prompt;
}

void SendRaw(std::string_view text) {
  ToCaller(text);
  ToLocal(text);
}

void SendRun(std::string_view text) {
  if (Session.LocalMode || !Session.Graphics) {
    SendRaw(text);  // no answer can come: a byte at a time or all at once is the same
    return;
  }
  std::vector<AnsiAnswer> answers;
  local_ansi.Write(text, &answers);
  size_t sent = 0;
  for (const AnsiAnswer& answer : answers) {
    ToCaller(text.substr(sent, answer.after - sent));
    ToCaller(answer.bytes);
    sent = answer.after;
  }
  if (sent < text.size()) ToCaller(text.substr(sent));
  platform::TheConsole().CheckBreak();
}

void SendLine(std::string_view text) {
  if (!Session.LocalMode) {
    std::string line(text);
    line += kCallerLineEnd;
    ThePort().PortSend(line);
  }
  ToLocal(text, kEmulatedLineEnd, kConsoleLineEnd);
  ++Session.LineCount;
  // Equality on purpose: a count that a cursor move put beyond the pause line never pauses.
  if (Session.LineCount == auto_pause_line) {
    if (Session.AutoPause && auto_pause_prompt != nullptr) auto_pause_prompt();
    Session.LineCount = 1;
  }
}

void NewLine() {
  SendLine({});
}

void PipeWrite(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '|') {
      // Ordinary characters up to the next "|" go out together.
      const size_t run = std::min(text.find('|', i), text.size()) - i;
      SendRun(text.substr(i, run));
      i += run;
      continue;
    }
    ++i;
    // The code is the (at most) two characters after the "|".
    std::string_view code = text.substr(i, 2);
    if (code == "CR") {
      NewLine();
      i += 2;
      continue;
    }
    std::optional<int32_t> value;
    if (!code.empty()) value = shared::TextToNumber(code);
    if (!value) {
      // No code: the "|" is text, and the next character is read afresh.
      SendRaw("|");
      continue;
    }
    if (*value >= kFirstForegroundCode && *value <= kLastForegroundCode) {
      SetFore(static_cast<uint8_t>(*value));
    } else if (*value >= kFirstBackgroundCode && *value <= kLastBackgroundCode) {
      SetBack(static_cast<uint8_t>(*value - kFirstBackgroundCode));
    }
    i += 2;
  }
}

void PipeWriteLn(std::string_view text) {
  PipeWrite(text);
  NewLine();
}

void SetFore(uint8_t colour) {
  if (!Session.Graphics) return;
  const uint8_t fore = colour & 0x0F;
  const uint8_t back = Session.CurBack & 0x07;
  std::string sequence;
  if (back == 0 || fore >= 8) {
    sequence = kForegroundSequence[fore].View();
  } else {
    // A dark colour resets the attributes ("0"), so the background is named again after it.
    sequence = std::string("\x1b[0;3") + shared::AnsiDigitOfDos(fore) + ";4" +
               shared::AnsiDigitOfDos(back) + "m";
  }
  platform::TheScreen().SetForeground(fore);
  Session.CurFore = fore;
  ToCaller(sequence);
}

void SetBack(uint8_t colour) {
  if (!Session.Graphics) return;
  const uint8_t back = colour & 0x07;
  platform::TheScreen().SetBackground(back);
  Session.CurBack = back;
  ToCaller(kBackgroundSequence[back].View());
}

void SetColors(uint8_t fore, uint8_t back) {
  SetFore(fore);
  SetBack(back);
}

void ClearScreen() {
  if (!Session.Graphics) {
    NewLine();
    return;
  }
  // Erasing alone leaves the cursor where it was on most terminals (a DOS ANSI driver also homes
  // it): the home position is sent with it, so that every terminal draws the next screen from the
  // top.
  ToCaller("\x1b[2J\x1b[H");
  platform::TheScreen().ClearWindow();
  Session.LineCount = 1;
}

void ClearEol() {
  if (Session.Graphics) ToCaller("\x1b[K");
  platform::TheScreen().ClearToEndOfLine();
}

void MoveCursor(uint8_t column, uint8_t row) {
  if (!Session.Graphics) return;
  platform::TheScreen().MoveCursor(column, row);
  Session.LineCount = row;
  ToCaller("\x1b[" + shared::WordToText(row) + ";" + shared::WordToText(column) + "H");
}

}  // namespace door
