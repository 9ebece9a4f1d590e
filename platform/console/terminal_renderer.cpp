/*
 * Turns the cells of a Screen into terminal bytes by comparing them with drawn_, the copy of what
 * earlier calls sent. Render draws everything or only the differences, and both paths put each
 * glyph out through PutCell, which updates the copy, the pen and the cursor position together.
 * These members describe the terminal only if the returned bytes reach it whole and in order;
 * after a loss or foreign output, Invalidate must come before the next Render. Moves and colour
 * changes are left out or shortened according to that tracked state.
 */
#include "platform/console/terminal_renderer.h"

#include <cstring>
#include <string_view>

#include "shared/ansi_colours.h"
#include "shared/control_codes.h"
#include "shared/cp437.h"

namespace platform {

namespace {

// DrawChanges compares whole rows with memcmp, so a Cell must have no padding, whose bytes could
// differ between equal cells.
static_assert(sizeof(Cell) == 2, "rows are compared as memory");

int ForegroundCode(uint8_t attribute) {
  int colour = attribute & 0x0F;
  return (colour < 8 ? 30 : 90) + shared::kAnsiColourOfDos[colour & 0x07];
}
// Only three bits choose the background, because the top bit is blink: 0x9E has background 1,
// blinking, under foreground 14.
int BackgroundCode(uint8_t attribute) {
  return 40 + shared::kAnsiColourOfDos[(attribute >> 4) & 0x07];
}
bool Blinks(uint8_t attribute) {
  return (attribute & 0x80) != 0;
}

// A short control sequence, built without touching the heap.
class Sequence {
 public:
  void Add(char c) { bytes_[size_++] = c; }
  // The recursion puts the higher digits first: 25 adds '2' from the inner call, then '5'. A
  // negative number has no form here.
  void AddNumber(int n) {
    if (n >= 10) AddNumber(n / 10);
    Add(static_cast<char>('0' + n % 10));
  }
  void AddIntroducer() {
    Add(shared::kEscape);
    Add('[');
  }
  size_t Size() const { return size_; }
  std::string_view View() const { return {bytes_, size_}; }

 private:
  // Add does not check the bound, so a new use must stay within it. The longest sequence built
  // here, reset with both colours and blink in SetPen, takes 12 bytes.
  char bytes_[32];
  size_t size_ = 0;
};

// CUP, leaving out the parameters that are 1.
Sequence CursorPosition(int column, int row) {
  Sequence s;
  s.AddIntroducer();
  if (row != 1 || column != 1) {
    s.AddNumber(row);
    if (column != 1) {
      s.Add(';');
      s.AddNumber(column);
    }
  }
  s.Add('H');
  return s;
}

// CUF or CUB by `count` columns.
Sequence CursorStep(int count, char final_byte) {
  Sequence s;
  s.AddIntroducer();
  if (count != 1) s.AddNumber(count);
  s.Add(final_byte);
  return s;
}

// The shortest sequence that takes the cursor from where it is to `column`, `row`; a position
// below 1 is one that is not known.
Sequence CursorMove(int from_column, int from_row, int column, int row) {
  // From column 10 to 12 in row 5, the absolute form ESC[5;12H takes 7 bytes and ESC[2C takes 4,
  // so the step wins. On a tie the absolute form is used.
  Sequence absolute = CursorPosition(column, row);
  if (from_row != row || from_column < 1 || from_column == column) return absolute;
  Sequence relative = column > from_column ? CursorStep(column - from_column, 'C')
                                           : CursorStep(from_column - column, 'D');
  return relative.Size() < absolute.Size() ? relative : absolute;
}

}  // namespace

std::string TerminalRenderer::Render(Screen& screen) {
  std::string out;
  if (drawn_valid_) {
    DrawChanges(screen, out);
  } else {
    DrawAll(screen, out);
  }
  // The cursor comes last, since drawing cells moves it.
  PlaceCursor(screen, out);
  if (screen.TakeBells() > 0) out += '\a';
  return out;
}

void TerminalRenderer::Invalidate() {
  drawn_valid_ = false;
  column_ = kUnknown;
  row_ = kUnknown;
  pen_ = kUnknown;
  cursor_visible_ = kUnknown;
}

void TerminalRenderer::DrawAll(const Screen& screen, std::string& out) {
  out.reserve(16384);
  // Reset colours, home, and clear what the terminal showed before (also beyond 80x25).
  out += "\x1b[0m\x1b[H\x1b[2J";
  // The reset leaves the terminal's default colours, which need not match any attribute, so the
  // first cell has to name its colours in full.
  pen_ = kUnknown;
  column_ = 1;
  row_ = 1;
  for (int row = 1; row <= Screen::kRows; ++row) {
    // The first row starts at home already. Later rows need a move because the column is unknown
    // after column 80.
    if (row_ != row || column_ != 1) MoveTo(1, row, out);
    for (int column = 1; column <= Screen::kColumns; ++column) {
      PutCell(column, row, screen.At(column, row), out);
    }
  }
  drawn_valid_ = true;
}

void TerminalRenderer::DrawChanges(const Screen& screen, std::string& out) {
  for (int row = 1; row <= Screen::kRows; ++row) {
    const Cell* now = &screen.At(1, row);
    const Cell* was = &drawn_[(row - 1) * Screen::kColumns];
    if (std::memcmp(now, was, Screen::kColumns * sizeof(Cell)) == 0) continue;
    for (int column = 1; column <= Screen::kColumns; ++column) {
      if (now[column - 1] == was[column - 1]) continue;
      // An unknown column is -1 and would pass the "left of" test, then index before the row;
      // hence its own check. The gap cells are unchanged, so writing them again only carries the
      // cursor along. A change right at the cursor needs neither branch.
      if (row_ == row && column_ != kUnknown && column_ < column &&
          RedrawIsShorterThanMove(screen, column, row)) {
        for (int gap = column_; gap < column; ++gap) PutCell(gap, row, now[gap - 1], out);
      } else if (row_ != row || column_ != column) {
        MoveTo(column, row, out);
      }
      PutCell(column, row, now[column - 1], out);
    }
  }
}

bool TerminalRenderer::RedrawIsShorterThanMove(const Screen& screen, int column, int row) const {
  size_t move = CursorMove(column_, row_, column, row).Size();
  size_t redraw = 0;
  for (int gap = column_; gap < column; ++gap) {
    const Cell& cell = screen.At(gap, row);
    // A gap cell in another colour would add a colour sequence, and perhaps a second one to change
    // back, so the move is taken.
    if (cell.attribute != pen_) return false;
    redraw += shared::Cp437ToUtf8(cell.character).size();
    // For a gap of two cells the move ESC[2C costs 4 bytes: two ASCII letters cost 2 and are
    // redrawn, two line-drawing glyphs cost 6 and are skipped.
    if (redraw >= move) return false;
  }
  return true;
}

void TerminalRenderer::PlaceCursor(const Screen& screen, std::string& out) {
  int column = screen.AbsoluteCursorColumn();
  int row = screen.AbsoluteCursorRow();
  if (column_ != column || row_ != row) MoveTo(column, row, out);
  int visible = screen.Shape() == CursorShape::kHidden ? 0 : 1;
  if (cursor_visible_ != visible) {
    out += visible ? "\x1b[?25h" : "\x1b[?25l";
    cursor_visible_ = visible;
  }
}

void TerminalRenderer::MoveTo(int column, int row, std::string& out) {
  out.append(CursorMove(column_, row_, column, row).View());
  column_ = column;
  row_ = row;
}

void TerminalRenderer::SetPen(uint8_t attribute, std::string& out) {
  if (pen_ == attribute) return;
  Sequence s;
  s.AddIntroducer();
  bool first = true;
  auto parameter = [&](int n) {
    if (!first) s.Add(';');
    s.AddNumber(n);
    first = false;
  };
  if (pen_ == kUnknown) {
    // From an unknown state: reset, then name everything.
    parameter(0);
    parameter(ForegroundCode(attribute));
    parameter(BackgroundCode(attribute));
    if (Blinks(attribute)) parameter(5);
  } else {
    uint8_t old = static_cast<uint8_t>(pen_);
    // Only the parts that differ are named: 0x07 to 0x87 sends ESC[5m, and the way back ESC[25m.
    // Differing attributes must give at least one parameter, since a bare ESC[m would reset
    // everything.
    if (ForegroundCode(old) != ForegroundCode(attribute)) parameter(ForegroundCode(attribute));
    if (BackgroundCode(old) != BackgroundCode(attribute)) parameter(BackgroundCode(attribute));
    if (Blinks(old) != Blinks(attribute)) parameter(Blinks(attribute) ? 5 : 25);
  }
  s.Add('m');
  out.append(s.View());
  pen_ = attribute;
}

void TerminalRenderer::PutCell(int column, int row, const Cell& cell, std::string& out) {
  SetPen(cell.attribute, out);
  out.append(shared::Cp437ToUtf8(cell.character));
  drawn_[(row - 1) * Screen::kColumns + column - 1] = cell;
  column_ = column == Screen::kColumns ? kUnknown : column + 1;
  row_ = row;
}

}  // namespace platform
