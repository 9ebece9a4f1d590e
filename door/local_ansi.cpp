#include "door/local_ansi.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "door/colour_sequences.h"
#include "door/door_session.h"
#include "door/port.h"
#include "platform/console.h"
#include "shared/byte_runs.h"
#include "shared/number_text.h"
#include "shared/text_to_number.h"

namespace door {

namespace {

constexpr char kEscape = 0x1B;
constexpr char kTab = 0x09;
constexpr char kFormFeed = 0x0C;

constexpr int kTabWidth = 8;
// The parameter bytes one sequence may collect; the rest of an overlong sequence is dropped.
constexpr size_t kMaxParameterBytes = 255;
// Cursor moves are cut to this many cells: anything larger leaves the screen anyway.
constexpr int32_t kMaxMove = 1000;
// The screen rows a scrolling region may cover: the status line row stays outside.
constexpr int kFirstTextRow = 1;
constexpr int kLastTextRow = platform::Screen::kRows - 1;

// The byte classes of an escape sequence: intermediates (space to "/") may follow ESC or the
// parameters; a final byte ("@" to "~") ends a control sequence, "0" to "~" an escape sequence.
constexpr bool IsIntermediate(uint8_t byte) {
  return byte >= 0x20 && byte <= 0x2F;
}
constexpr bool IsControlSequenceFinal(uint8_t byte) {
  return byte >= 0x40 && byte <= 0x7E;
}
constexpr bool IsEscapeFinal(uint8_t byte) {
  return byte >= 0x30 && byte <= 0x7E;
}

// The controls of plain text that the emulation acts on itself; the console acts on or shows all
// other bytes.
constexpr shared::ByteSet BuildEmulatedControls() {
  shared::ByteSet controls{};
  for (char byte : {kEscape, kTab, kFormFeed}) controls[static_cast<uint8_t>(byte)] = true;
  return controls;
}
constexpr shared::ByteSet kEmulatedControls = BuildEmulatedControls();

// The bytes the parameters of a control sequence end at: a final byte, or ESC, which drops the
// sequence for a new one.
constexpr shared::ByteSet BuildParameterStoppers() {
  shared::ByteSet stoppers{};
  for (int byte = 0; byte < 256; ++byte) {
    stoppers[byte] = IsControlSequenceFinal(static_cast<uint8_t>(byte)) || byte == kEscape;
  }
  return stoppers;
}
constexpr shared::ByteSet kParameterStoppers = BuildParameterStoppers();

// How many bytes from the front of `text` are not among `stoppers`.
size_t RunLength(std::string_view text, const shared::ByteSet& stoppers) {
  size_t length = 0;
  while (length < text.size() && !stoppers[static_cast<uint8_t>(text[length])]) ++length;
  return length;
}

// Where the answers of the LocalAnsiWrite under way go, when its writer wants them, and how many
// of its bytes the step that may answer ends after.
struct AnswersWanted {
  std::vector<AnsiAnswer>* list = nullptr;
  size_t after = 0;
};
AnswersWanted answers_wanted;

platform::Screen& Local() {
  return platform::TheScreen();
}

// A parameter's number. Plain decimal digits, what nearly every sequence has, are read here at
// once; anything else goes through the text-to-number conversion.
int32_t Number(std::string_view text) {
  constexpr size_t kPlainDigits = 4;
  if (text.empty() || text.size() > kPlainDigits) return shared::TextToNumberOrZero(text);
  int32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return shared::TextToNumberOrZero(text);
    value = value * 10 + (c - '0');
  }
  return value;
}

// A count parameter: below 1 it counts as 1.
int32_t Count(std::string_view text) {
  return std::clamp<int32_t>(Number(text), 1, kMaxMove);
}

// A pair of numbers split at the first ";"; without a ";" the whole text is the first and the
// second is `second_default`.
struct NumberPair {
  int32_t first;
  int32_t second;
};
NumberPair Pair(std::string_view text, int32_t second_default) {
  size_t semicolon = text.find(';');
  if (semicolon == std::string_view::npos) return {Number(text), second_default};
  return {Number(text.substr(0, semicolon)), Number(text.substr(semicolon + 1))};
}

void MoveBy(int32_t columns, int32_t rows) {
  platform::Screen& screen = Local();
  screen.MoveCursor(screen.CursorColumn() + columns, screen.CursorRow() + rows);
}

// Blanks columns first..last of an absolute screen row in the current attribute.
void BlankCells(int row, int first, int last) {
  if (last < first) return;
  platform::Screen& screen = Local();
  screen.WriteDirect(first, row, std::string(last - first + 1, ' '), screen.Attribute());
}

void EndSequence() {
  Session.AnsiEscape = false;
  Session.AnsiInCsi = false;
  Session.AnsiParams.clear();
}

// --- Two-character escape commands (ESC and one byte) -------------------------------------------

void SaveCursorAndAttribute() {
  platform::Screen& screen = Local();
  Session.AnsiSavedColumn = static_cast<uint8_t>(screen.CursorColumn());
  Session.AnsiSavedRow = static_cast<uint8_t>(screen.CursorRow());
  Session.AnsiSavedAttr = screen.Attribute();
}

void RestoreCursorAndAttribute() {
  platform::Screen& screen = Local();
  screen.MoveCursor(Session.AnsiSavedColumn, Session.AnsiSavedRow);
  screen.SetAttribute(Session.AnsiSavedAttr);
}

struct EscapeCommand {
  char letter;
  void (*run)();
};

constexpr EscapeCommand kEscapeCommands[] = {
    {'A', [] { MoveBy(0, -1); }},
    {'B', [] { MoveBy(0, 1); }},
    {'C', [] { MoveBy(1, 0); }},
    {'H', [] { Local().MoveCursor(1, 1); }},
    {'K', [] { Local().ClearToEndOfLine(); }},
    {'7', SaveCursorAndAttribute},
    {'8', RestoreCursorAndAttribute},
};

// --- Control sequences (ESC "[", parameters, final letter) --------------------------------------

void CursorPosition(std::string_view parameters) {
  NumberPair position = Pair(parameters, 1);
  int32_t row = std::max<int32_t>(position.first, 1);
  int32_t column = std::max<int32_t>(position.second, 1);
  if (column > platform::Screen::kColumns || row > platform::Screen::kRows) return;
  Local().MoveCursor(column, row);
}

// 0: from the cursor to the end of the window; 1: from the window's start to the cursor; 2: the
// whole window, the cursor to its top left. The cells take the current attribute and the window
// stays as it is.
void EraseInDisplay(std::string_view parameters) {
  platform::Screen& screen = Local();
  const int left = screen.WindowLeft();
  const int right = screen.WindowRight();
  const int row = screen.AbsoluteCursorRow();
  switch (Number(parameters)) {
    case 0:
      screen.ClearToEndOfLine();
      for (int below = row + 1; below <= screen.WindowBottom(); ++below) {
        BlankCells(below, left, right);
      }
      break;
    case 1:
      for (int above = screen.WindowTop(); above < row; ++above) BlankCells(above, left, right);
      BlankCells(row, left, screen.AbsoluteCursorColumn());
      break;
    case 2:
      screen.ClearWindow();
      break;
    default:
      break;
  }
}

// One rendition value on the emulation's colour state.
struct Rendition {
  int first, last;
  void (*apply)(int value);
};

constexpr Rendition kRenditions[] = {
    {0, 0,
     [](int) {
       Session.AnsiBold = false;
       Session.AnsiBack = 0;
       Session.AnsiFore = 7;
     }},
    {1, 1, [](int) { Session.AnsiBold = true; }},
    {2, 2, [](int) { Session.AnsiBold = false; }},
    {4, 4,
     [](int) {
       Session.AnsiFore = 1;
       Session.AnsiBold = false;
     }},
    {7, 7,
     [](int) {
       Session.AnsiBack = 7;
       if (Session.AnsiFore == 7) Session.AnsiFore = 0;
     }},
    {30, 37, [](int value) { Session.AnsiFore = kDosColourOfAnsiDigit[value - 30]; }},
    {40, 47, [](int value) { Session.AnsiBack = kDosColourOfAnsiDigit[value - 40]; }},
};

// The renditions by value, for the values that have one.
constexpr int kRenditionValues = 48;
constexpr std::array<void (*)(int), kRenditionValues> BuildRenditionsByValue() {
  std::array<void (*)(int), kRenditionValues> by_value{};
  for (const Rendition& rendition : kRenditions) {
    for (int value = rendition.first; value <= rendition.last; ++value) {
      by_value[value] = rendition.apply;
    }
  }
  return by_value;
}
constexpr std::array<void (*)(int), kRenditionValues> kRenditionsByValue = BuildRenditionsByValue();

void ApplyRendition(int value) {
  if (value >= 0 && value < kRenditionValues && kRenditionsByValue[value] != nullptr) {
    kRenditionsByValue[value](value);
  }
  // The bright bit stays in AnsiFore: a 2 alone does not darken the colour, the next colour does.
  if (Session.AnsiBold) Session.AnsiFore |= 8;
}

// The parameters go through the four AnsiParam slots, four at a time, and act in order; an empty
// parameter (or none at all) is 0. Each value sets the local colours from the emulation's; as
// nothing is drawn in between, the colours after the last value are set once.
void SelectGraphicRendition(std::string_view parameters) {
  constexpr int kSlots = sizeof(Session.AnsiParam) / sizeof(Session.AnsiParam[0]);
  bool more = true;
  while (more) {
    std::fill(std::begin(Session.AnsiParam), std::end(Session.AnsiParam), 0);
    int count = 0;
    while (more && count < kSlots) {
      size_t semicolon = 0;
      while (semicolon < parameters.size() && parameters[semicolon] != ';') ++semicolon;
      more = semicolon < parameters.size();
      int32_t value = Number(parameters.substr(0, semicolon));
      Session.AnsiParam[count++] =
          static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
      if (more) parameters.remove_prefix(semicolon + 1);
    }
    for (int k = 0; k < count; ++k) ApplyRendition(Session.AnsiParam[k]);
  }
  platform::Screen& screen = Local();
  screen.SetForeground(Session.AnsiFore & 0x0F);
  screen.SetBackground(Session.AnsiBack & 0x07);
}

// The answer to a cursor position query goes to the caller only; there is none in a local
// session.
void DeviceStatusReport(std::string_view) {
  if (Session.LocalMode) return;
  platform::Screen& screen = Local();
  std::string report = "\x1b[" + shared::IntToText(static_cast<int16_t>(screen.CursorRow())) + ";" +
                       shared::IntToText(static_cast<int16_t>(screen.CursorColumn())) + "R";
  if (answers_wanted.list != nullptr) {
    answers_wanted.list->push_back(AnsiAnswer{answers_wanted.after, std::move(report)});
  } else {
    ThePort().PortSend(report);
  }
}

// The region (top and bottom screen rows) becomes the text window, within the rows above the
// status line; a missing or out-of-range bottom is the last of those rows, so ESC "[r" gives the
// session's whole text area back. A region of fewer than two rows is ignored.
void SetScrollingRegion(std::string_view parameters) {
  NumberPair region = Pair(parameters, 0);
  int32_t top = std::max<int32_t>(region.first, kFirstTextRow);
  int32_t bottom = region.second;
  if (bottom < kFirstTextRow || bottom > kLastTextRow) bottom = kLastTextRow;
  if (top >= bottom) return;
  Local().SetWindow(1, top, platform::Screen::kColumns, bottom);
}

void SaveCursor(std::string_view) {
  platform::Screen& screen = Local();
  Session.AnsiSavedColumn = static_cast<uint8_t>(screen.CursorColumn());
  Session.AnsiSavedRow = static_cast<uint8_t>(screen.CursorRow());
}

void RestoreCursor(std::string_view) {
  Local().MoveCursor(Session.AnsiSavedColumn, Session.AnsiSavedRow);
}

struct ControlSequence {
  char letter;
  void (*run)(std::string_view parameters);
};

constexpr ControlSequence kControlSequences[] = {
    {'A', [](std::string_view p) { MoveBy(0, -Count(p)); }},
    {'B', [](std::string_view p) { MoveBy(0, Count(p)); }},
    {'C', [](std::string_view p) { MoveBy(Count(p), 0); }},
    {'D', [](std::string_view p) { MoveBy(-Count(p), 0); }},
    {'H', CursorPosition},
    {'f', CursorPosition},
    {'J', EraseInDisplay},
    {'K', [](std::string_view) { Local().ClearToEndOfLine(); }},
    {'m', SelectGraphicRendition},
    {'n', DeviceStatusReport},
    {'r', SetScrollingRegion},
    {'s', SaveCursor},
    {'u', RestoreCursor},
};

using SequenceAction = void (*)(std::string_view parameters);
constexpr size_t kFinalBytes = 128;
constexpr std::array<SequenceAction, kFinalBytes> BuildSequencesByFinal() {
  std::array<SequenceAction, kFinalBytes> by_final{};
  for (const ControlSequence& sequence : kControlSequences) {
    by_final[static_cast<uint8_t>(sequence.letter)] = sequence.run;
  }
  return by_final;
}
constexpr std::array<SequenceAction, kFinalBytes> kSequencesByFinal = BuildSequencesByFinal();

// The control sequence that `final_letter` ends, with `parameters`; a letter without one of its
// own does nothing.
void RunControlSequence(char final_letter, std::string_view parameters) {
  const uint8_t code = static_cast<uint8_t>(final_letter);
  if (code < kFinalBytes && kSequencesByFinal[code] != nullptr) kSequencesByFinal[code](parameters);
}

// The length of a whole control sequence at the front of `text` (ESC, "[", parameters within
// their limit and a final byte, all in the text), or 0 when there is none.
size_t WholeControlSequence(std::string_view text) {
  if (text.size() < 3 || text[0] != kEscape || text[1] != '[') return 0;
  const size_t final_at = 2 + RunLength(text.substr(2), kParameterStoppers);
  if (final_at >= text.size() || text[final_at] == kEscape || final_at - 2 > kMaxParameterBytes) {
    return 0;
  }
  return final_at + 1;
}

// --- The three states
// -----------------------------------------------------------------------------

// A TAB writes blanks up to the next column that is a multiple of 8, at least one; never more
// than a tab's width, whatever the window.
void Tab() {
  platform::Screen& screen = Local();
  int written = 0;
  do {
    screen.Write(' ');
    ++written;
  } while (screen.CursorColumn() % kTabWidth != 0 && written < kTabWidth);
}

void PlainText(char byte) {
  switch (byte) {
    case kEscape:
      Session.AnsiEscape = true;
      Session.AnsiParams.clear();
      break;
    case kTab:
      Tab();
      break;
    case kFormFeed:
      Local().ClearWindow();
      break;
    default:
      Local().Write(byte);
      break;
  }
}

// After ESC. AnsiParams collects the intermediates of an escape sequence that is not emulated
// (such as a character set choice); such a sequence is dropped whole.
void AfterEscape(char byte) {
  const uint8_t code = static_cast<uint8_t>(byte);
  if (byte == kEscape) {
    Session.AnsiParams.clear();
    return;
  }
  if (Session.AnsiParams.empty()) {
    if (byte == '[') {
      Session.AnsiInCsi = true;
      return;
    }
    for (const EscapeCommand& command : kEscapeCommands) {
      if (command.letter == byte) {
        command.run();
        EndSequence();
        return;
      }
    }
  }
  if (IsIntermediate(code)) {
    if (Session.AnsiParams.size() < kMaxParameterBytes) Session.AnsiParams += byte;
    return;
  }
  EndSequence();
  // A byte that cannot end an escape sequence (a control or a character from 7Fh up) is text.
  if (!IsEscapeFinal(code)) PlainText(byte);
}

void InControlSequence(char byte) {
  if (byte == kEscape) {
    // A new sequence begins; the unfinished one is dropped.
    Session.AnsiInCsi = false;
    Session.AnsiParams.clear();
    return;
  }
  if (IsControlSequenceFinal(static_cast<uint8_t>(byte))) {
    LocalAnsiCommand(byte);
    return;
  }
  if (Session.AnsiParams.size() < kMaxParameterBytes) Session.AnsiParams += byte;
}

}  // namespace

void LocalAnsiWrite(std::string_view text, std::vector<AnsiAnswer>* answers) {
  // Runs of plain text go to the console in one write; a control sequence that the text holds
  // whole runs with its parameters read in place, and the parameter bytes of one split over
  // writes go into AnsiParams in one append. Everything else goes byte by byte.
  const AnswersWanted outer = answers_wanted;
  answers_wanted.list = answers;
  platform::Screen& screen = Local();
  size_t taken = 0;
  while (taken < text.size()) {
    const std::string_view rest = text.substr(taken);
    size_t run = 0;
    if (!Session.AnsiEscape) {
      run = screen.WriteUntil(rest, kEmulatedControls);
      if (run == 0 && (run = WholeControlSequence(rest)) > 0) {
        // Byte by byte the machine would end in plain text again, with AnsiParams empty.
        answers_wanted.after = taken + run;
        RunControlSequence(rest[run - 1], rest.substr(2, run - 3));
      }
    } else if (Session.AnsiInCsi) {
      run = RunLength(rest, kParameterStoppers);
      const size_t room =
          kMaxParameterBytes - std::min(Session.AnsiParams.size(), kMaxParameterBytes);
      Session.AnsiParams.append(rest.substr(0, std::min(run, room)));
    }
    if (run == 0) {
      answers_wanted.after = taken + 1;
      LocalAnsiChar(rest.front());
      run = 1;
    }
    taken += run;
  }
  answers_wanted = outer;
}

void LocalAnsiChar(char byte) {
  if (!Session.AnsiEscape) {
    PlainText(byte);
  } else if (!Session.AnsiInCsi) {
    AfterEscape(byte);
  } else {
    InControlSequence(byte);
  }
}

void LocalAnsiCommand(char final_letter) {
  RunControlSequence(final_letter, Session.AnsiParams);
  EndSequence();
}

}  // namespace door
