#include "door/local_ansi.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "door/door_session.h"
#include "door/line/port.h"
#include "platform/console/console.h"
#include "shared/ansi_colours.h"
#include "shared/control_codes.h"
#include "shared/number_text.h"
#include "shared/text_to_number.h"

namespace door {

namespace {

using shared::kFormFeed;
using shared::kTab;

constexpr int kTabWidth = 8;
// Cursor moves are cut to this many cells: anything larger leaves the screen anyway.
constexpr int32_t kMaxMove = 1000;
// The screen rows a scrolling region may cover: the status line row stays outside.
constexpr int kFirstTextRow = 1;
constexpr int kLastTextRow = platform::Screen::kRows - 1;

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
int32_t Count(const AnsiParameters& parameters) {
  return std::clamp<int32_t>(parameters.Whole(), 1, kMaxMove);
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

}  // namespace

AnsiParameters::AnsiParameters(std::string_view text) {
  while (true) {
    const size_t semicolon = text.find(';');
    values_[count_++] = Number(text.substr(0, semicolon));
    if (semicolon == std::string_view::npos || count_ == kMaxCount) return;
    text.remove_prefix(semicolon + 1);
  }
}

// The commands of the emulation, as the dispatch tables call them.
struct AnsiCommands {
  // --- Two-character escape commands (ESC and one byte) ------------------------------------------

  static void SaveCursorAndAttribute(LocalAnsi& ansi) {
    platform::Screen& screen = Local();
    ansi.saved_column_ = static_cast<uint8_t>(screen.CursorColumn());
    ansi.saved_row_ = static_cast<uint8_t>(screen.CursorRow());
    ansi.saved_attribute_ = screen.Attribute();
  }

  static void RestoreCursorAndAttribute(LocalAnsi& ansi) {
    platform::Screen& screen = Local();
    screen.MoveCursor(ansi.saved_column_, ansi.saved_row_);
    screen.SetAttribute(ansi.saved_attribute_);
  }

  // --- Control sequences (ESC "[", parameters, final letter) -------------------------------------

  static void CursorPosition(LocalAnsi&, const AnsiParameters& parameters) {
    const int32_t row = std::max<int32_t>(parameters.Param(0, 0), 1);
    const int32_t column = std::max<int32_t>(parameters.SecondOfPair(1), 1);
    if (column > platform::Screen::kColumns || row > platform::Screen::kRows) return;
    Local().MoveCursor(column, row);
  }

  // 0: from the cursor to the end of the window; 1: from the window's start to the cursor; 2: the
  // whole window, the cursor to its top left. The cells take the current attribute and the window
  // stays as it is.
  static void EraseInDisplay(LocalAnsi&, const AnsiParameters& parameters) {
    platform::Screen& screen = Local();
    const int left = screen.WindowLeft();
    const int right = screen.WindowRight();
    const int row = screen.AbsoluteCursorRow();
    switch (parameters.Whole()) {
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

  // One rendition value on the emulation's colour state. The bright bit stays in the foreground:
  // a 2 alone does not darken the colour, the next colour does.
  static void ApplyRendition(LocalAnsi& ansi, int value) {
    switch (value) {
      case 0:
        ansi.bold_ = false;
        ansi.back_ = 0;
        ansi.fore_ = 7;
        break;
      case 1:
        ansi.bold_ = true;
        break;
      case 2:
        ansi.bold_ = false;
        break;
      case 4:
        ansi.fore_ = 1;
        ansi.bold_ = false;
        break;
      case 7:
        ansi.back_ = 7;
        if (ansi.fore_ == 7) ansi.fore_ = 0;
        break;
      default:
        if (value >= 30 && value <= 37) ansi.fore_ = shared::kDosColourOfAnsi[value - 30];
        if (value >= 40 && value <= 47) ansi.back_ = shared::kDosColourOfAnsi[value - 40];
        break;
    }
    if (ansi.bold_) ansi.fore_ |= 8;
  }

  // Every parameter acts, in order, as a 16-bit value (larger ones are cut to the nearest); an
  // empty parameter, or none at all, is 0. Each value sets the local colours from the
  // emulation's; as nothing is drawn in between, the colours after the last value are set once.
  static void SelectGraphicRendition(LocalAnsi& ansi, const AnsiParameters& parameters) {
    for (size_t i = 0; i < parameters.Count(); ++i) {
      ApplyRendition(ansi, std::clamp<int32_t>(parameters.Param(i, 0), INT16_MIN, INT16_MAX));
    }
    platform::Screen& screen = Local();
    screen.SetForeground(ansi.fore_ & 0x0F);
    screen.SetBackground(ansi.back_ & 0x07);
  }

  // The answer to a cursor position query goes to the caller only; there is none in a local
  // session.
  static void DeviceStatusReport(LocalAnsi& ansi, const AnsiParameters&) {
    if (Session.LocalMode) return;
    platform::Screen& screen = Local();
    std::string report = "\x1b[" + shared::IntToText(static_cast<int16_t>(screen.CursorRow())) +
                         ";" + shared::IntToText(static_cast<int16_t>(screen.CursorColumn())) + "R";
    if (ansi.answers_ != nullptr) {
      ansi.answers_->push_back(AnsiAnswer{ansi.answer_after_, std::move(report)});
    } else {
      ThePort().PortSend(report);
    }
  }

  // The region (top and bottom screen rows) becomes the text window, within the rows above the
  // status line; a missing or out-of-range bottom is the last of those rows, so ESC "[r" gives
  // the session's whole text area back. A region of fewer than two rows is ignored.
  static void SetScrollingRegion(LocalAnsi&, const AnsiParameters& parameters) {
    const int32_t top = std::max<int32_t>(parameters.Param(0, 0), kFirstTextRow);
    int32_t bottom = parameters.SecondOfPair(0);
    if (bottom < kFirstTextRow || bottom > kLastTextRow) bottom = kLastTextRow;
    if (top >= bottom) return;
    Local().SetWindow(1, top, platform::Screen::kColumns, bottom);
  }

  static void SaveCursor(LocalAnsi& ansi, const AnsiParameters&) {
    platform::Screen& screen = Local();
    ansi.saved_column_ = static_cast<uint8_t>(screen.CursorColumn());
    ansi.saved_row_ = static_cast<uint8_t>(screen.CursorRow());
  }

  static void RestoreCursor(LocalAnsi& ansi, const AnsiParameters&) {
    Local().MoveCursor(ansi.saved_column_, ansi.saved_row_);
  }
};

namespace {

struct EscapeCommand {
  char letter;
  void (*run)(LocalAnsi& ansi);
};

constexpr EscapeCommand kEscapeCommands[] = {
    {'A', [](LocalAnsi&) { MoveBy(0, -1); }},
    {'B', [](LocalAnsi&) { MoveBy(0, 1); }},
    {'C', [](LocalAnsi&) { MoveBy(1, 0); }},
    {'H', [](LocalAnsi&) { Local().MoveCursor(1, 1); }},
    {'K', [](LocalAnsi&) { Local().ClearToEndOfLine(); }},
    {'7', AnsiCommands::SaveCursorAndAttribute},
    {'8', AnsiCommands::RestoreCursorAndAttribute},
};

using SequenceAction = void (*)(LocalAnsi& ansi, const AnsiParameters& parameters);

struct ControlSequence {
  char letter;
  SequenceAction run;
};

constexpr ControlSequence kControlSequences[] = {
    {'A', [](LocalAnsi&, const AnsiParameters& p) { MoveBy(0, -Count(p)); }},
    {'B', [](LocalAnsi&, const AnsiParameters& p) { MoveBy(0, Count(p)); }},
    {'C', [](LocalAnsi&, const AnsiParameters& p) { MoveBy(Count(p), 0); }},
    {'D', [](LocalAnsi&, const AnsiParameters& p) { MoveBy(-Count(p), 0); }},
    {'H', AnsiCommands::CursorPosition},
    {'f', AnsiCommands::CursorPosition},
    {'J', AnsiCommands::EraseInDisplay},
    {'K', [](LocalAnsi&, const AnsiParameters&) { Local().ClearToEndOfLine(); }},
    {'m', AnsiCommands::SelectGraphicRendition},
    {'n', AnsiCommands::DeviceStatusReport},
    {'r', AnsiCommands::SetScrollingRegion},
    {'s', AnsiCommands::SaveCursor},
    {'u', AnsiCommands::RestoreCursor},
};

constexpr size_t kFinalBytes = 128;
constexpr std::array<SequenceAction, kFinalBytes> BuildSequencesByFinal() {
  std::array<SequenceAction, kFinalBytes> by_final{};
  for (const ControlSequence& sequence : kControlSequences) {
    by_final[static_cast<uint8_t>(sequence.letter)] = sequence.run;
  }
  return by_final;
}
constexpr std::array<SequenceAction, kFinalBytes> kSequencesByFinal = BuildSequencesByFinal();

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

}  // namespace

// What the emulation makes of the scanner's findings: text and controls on the screen, the
// sequences it has commands for run, the others dropped. An answer goes out after the sequence
// that asks for it: where that sequence's bytes end in the Write.
class LocalAnsi::ScreenDriver {
 public:
  static constexpr TextRuns kTextRuns = TextRuns::kWhole;  // the screen shows every byte alike

  ScreenDriver(LocalAnsi& ansi, std::string_view text)
      : ansi_(ansi), screen_(Local()), text_(text.data()) {}

  void Text(std::string_view run) {
    screen_.WriteShown(run);  // bytes from 20h up: none acts
  }
  void Control(char byte) {
    switch (byte) {
      case kTab:
        Tab();
        break;
      case kFormFeed:
        screen_.ClearWindow();
        break;
      default:
        screen_.Write(byte);
        break;
    }
  }
  void SequenceBytes(std::string_view bytes) { sequence_end_ = bytes.data() + bytes.size(); }
  void Sequence(const EscapeSequence& sequence) {
    ansi_.answer_after_ = static_cast<size_t>(sequence_end_ - text_);
    if (sequence.kind == EscapeSequence::Kind::kControl) {
      ansi_.RunControlSequence(sequence.final_byte, sequence.parameters);
      return;
    }
    // An escape sequence with intermediates (such as a character set choice) is not emulated.
    if (!sequence.intermediates.empty()) return;
    for (const EscapeCommand& command : kEscapeCommands) {
      if (command.letter == sequence.final_byte) {
        command.run(ansi_);
        return;
      }
    }
  }

 private:
  LocalAnsi& ansi_;
  platform::Screen& screen_;
  const char* text_;                    // the bytes of the Write
  const char* sequence_end_ = nullptr;  // where the last part of a sequence ends among them
};

LocalAnsi::LocalAnsi() = default;

// The control sequence that `final_letter` ends, with `parameters`; a letter without one of its
// own does nothing.
void LocalAnsi::RunControlSequence(char final_letter, std::string_view parameters) {
  const uint8_t code = static_cast<uint8_t>(final_letter);
  if (code < kFinalBytes && kSequencesByFinal[code] != nullptr) {
    kSequencesByFinal[code](*this, AnsiParameters(parameters));
  }
}

void LocalAnsi::Write(std::string_view text, std::vector<AnsiAnswer>* answers) {
  if (text.empty()) return;  // the writer's line end is empty for most of what it sends
  std::vector<AnsiAnswer>* const outer_answers = answers_;
  const size_t outer_after = answer_after_;
  answers_ = answers;
  ScreenDriver driver(*this, text);
  scanner_.Scan(text, driver);
  answers_ = outer_answers;
  answer_after_ = outer_after;
}

void LocalAnsi::Char(char byte) {
  Write(std::string_view(&byte, 1));
}

}  // namespace door
